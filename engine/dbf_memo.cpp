/*
 * Opens the memo file a table calls for and learns its block size from the first bytes of its
 * header; each subclass gives how many bytes it needs and where the size sits, and MemoFileFor
 * picks the subclass and extension from the table's version byte. A memo file that cannot be
 * opened, is shorter than that header or gives a block size of 0 is closed and raises
 * CDBFException.
 */
#include "dbf_memo.h"

#include "dbf_recordset.h"
#include "text.h"

#include <vector>

namespace cut {

void CMemoFile::Open(const std::string& path, DBFOpenMode mode)
{
    if (!m_file.Open(path, mode))
        throw CDBFException(kDBFMemoOpenFailed);
    std::vector<unsigned char> header(HeaderSize());
    bool failed = false;
    // A read failure and a short header are handled alike; the file is closed before throwing so
    // no half-open memo is left.
    if (m_file.ReadAt(0, header.data(), header.size(), &failed) < header.size() || failed) {
        m_file.Close();
        throw CDBFException(kDBFMemoHeaderShort);
    }
    m_blockSize = BlockSizeFromHeader(header.data());
    if (m_blockSize == 0) {
        m_file.Close();
        throw CDBFException(kDBFMemoBlockSize);
    }
}

std::uint32_t CDBTMemoFile::BlockSizeFromHeader(const unsigned char* h) const
{
    // Bytes 20 and 21, little-endian: 0x00, 0x02 give 512.
    return static_cast<std::uint32_t>(h[20] | (h[21] << 8));
}

std::uint32_t CFPTMemoFile::BlockSizeFromHeader(const unsigned char* h) const
{
    // Bytes 6 and 7, big-endian: 0x00, 0x40 give 64.
    return static_cast<std::uint32_t>((h[6] << 8) | h[7]);
}

std::uint32_t CSMTMemoFile::BlockSizeFromHeader(const unsigned char* h) const
{
    return static_cast<std::uint32_t>(h[4] | (h[5] << 8));
}

std::unique_ptr<CMemoFile> MemoFileFor(std::uint8_t version, std::uint8_t tableFlags,
                                       const std::string& tablePath, std::string* extension)
{
    // The extension of the table itself decides between ".FPT" and ".DCT".
    std::size_t nameStart = tablePath.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    const std::size_t dot = tablePath.rfind('.');
    // A dot counts only inside the file name, so for dir.v1/table there is no extension.
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    const std::string ownExtension = hasExtension ? tablePath.substr(dot) : std::string();

    switch (version) {
    case 0x30:
        // Version 0x30 has a memo file only when bit 0x02 of the table flags is set.
        if ((tableFlags & 0x02) == 0)
            return nullptr;
        *extension = EqualsNoCase(ownExtension, ".DBC") ? ".DCT" : ".FPT";
        return std::make_unique<CFPTMemoFile>();
    case 0x7B:
    case 0x8B:
    case 0xCB:
        *extension = ".DBT";
        return std::make_unique<CDBTMemoFile>();
    case 0x83:
        *extension = ".DBT";
        return std::make_unique<CMemoFile>();
    case 0xE5:
        *extension = ".SMT";
        return std::make_unique<CSMTMemoFile>();
    case 0xF5:
        *extension = ".FPT";
        return std::make_unique<CFPTMemoFile>();
    default:
        return nullptr;
    }
}

} // namespace cut
