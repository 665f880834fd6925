#pragma once
// Memo files beside a table. The engine's tables have no memo fields; a table
// that declares one still gets its memo file opened and its header checked,
// so that a table with a missing or broken memo file is refused as a whole.

#include "dbf_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cut {

// dBase III ".DBT": fixed blocks of 512 bytes.
class CMemoFile {
public:
    virtual ~CMemoFile() = default;

    // Raises CDBFException 3010 (cannot open), 3011 (short header) or
    // 3012 (block size 0).
    void Open(const std::string& path, DBFOpenMode mode);
    void Close() { m_file.Close(); }
    bool IsOpen() const { return m_file.IsOpen(); }
    std::uint32_t BlockSize() const { return m_blockSize; }

protected:
    // Bytes of the header needed to learn the block size.
    virtual std::size_t HeaderSize() const { return 4; }
    virtual std::uint32_t BlockSizeFromHeader(const unsigned char*) const { return 512; }

private:
    CDBFFile m_file;
    std::uint32_t m_blockSize = 0;
};

// dBase IV ".DBT": block size as a 16-bit little-endian number at byte 20.
class CDBTMemoFile : public CMemoFile {
protected:
    std::size_t HeaderSize() const override { return 22; }
    std::uint32_t BlockSizeFromHeader(const unsigned char* h) const override;
};

// FoxPro ".FPT" (and ".DCT"): block size as a 16-bit big-endian number at byte 6.
class CFPTMemoFile : public CMemoFile {
protected:
    std::size_t HeaderSize() const override { return 8; }
    std::uint32_t BlockSizeFromHeader(const unsigned char* h) const override;
};

// ".SMT": next free block (4 bytes), then the block size as a 16-bit
// little-endian number at byte 4.
class CSMTMemoFile : public CMemoFile {
protected:
    std::size_t HeaderSize() const override { return 6; }
    std::uint32_t BlockSizeFromHeader(const unsigned char* h) const override;
};

// The memo file a table of VERSION with TABLEFLAGS calls for, not yet opened,
// and its extension (".FPT", ".DBT", ...); nullptr when there is none.
std::unique_ptr<CMemoFile> MemoFileFor(std::uint8_t version, std::uint8_t tableFlags,
                                       const std::string& tablePath, std::string* extension);

} // namespace cut
