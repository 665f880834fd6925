/*
 * Wraps one stdio stream per table or memo file and does every access at an absolute offset:
 * ReadAt and WriteAt seek first, so the stream's position between calls does not matter. A failure
 * records an errno value (EIO or EBADF when errno gave none), which LastErrorMessage turns into
 * the text shown to the user.
 */
#include "dbf_file.h"

#include "file_open.h"

#include <cerrno>
#include <cstring>

namespace cut {

CDBFFile::~CDBFFile()
{
    Close();
}

bool CDBFFile::Open(const std::string& path, DBFOpenMode mode)
{
    Close();
    // Cleared so m_lastError takes errno from this open and not from an earlier call; the path is
    // kept even on failure so the message can name it.
    errno = 0;
    m_file = OpenFile(path, mode == DBFOpenMode::ReadOnly ? "rb" : "r+b");
    m_lastError = m_file ? 0 : errno;
    m_path = path;
    // Unbuffered: other openings of the file (another recordset, another
    // process) append records, and every read must see the file as it is.
    if (m_file)
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    return m_file != nullptr;
}

void CDBFFile::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool CDBFFile::Seek(std::int64_t offset, int whence)
{
    errno = 0;
#if defined(_WIN32)
    const int rc = _fseeki64(m_file, offset, whence);
#else
    const int rc = fseeko(m_file, static_cast<off_t>(offset), whence);
#endif
    if (rc != 0)
        m_lastError = errno ? errno : EIO;
    return rc == 0;
}

std::size_t CDBFFile::ReadAt(std::int64_t offset, void* data, std::size_t size, bool* failed)
{
    *failed = false;
    if (!m_file || offset < 0 || !Seek(offset, SEEK_SET)) {
        *failed = true;
        // A closed stream or a negative offset gets no error from Seek; EBADF is recorded then
        // unless an earlier error is still held.
        if (m_lastError == 0)
            m_lastError = EBADF;
        return 0;
    }
    errno = 0;
    const std::size_t got = std::fread(data, 1, size, m_file);
    // A short read with no stream error is the end of the file, not a failure; clearerr drops the
    // sticky error flag so the next read is judged afresh.
    if (got < size && std::ferror(m_file)) {
        m_lastError = errno ? errno : EIO;
        std::clearerr(m_file);
        *failed = true;
    }
    return got;
}

bool CDBFFile::WriteAt(std::int64_t offset, const void* data, std::size_t size)
{
    if (!m_file || offset < 0 || !Seek(offset, SEEK_SET))
        return false;
    errno = 0;
    const std::size_t put = std::fwrite(data, 1, size, m_file);
    if (put < size || std::fflush(m_file) != 0) {
        m_lastError = errno ? errno : EIO;
        std::clearerr(m_file);
        return false;
    }
    return true;
}

std::int64_t CDBFFile::Size()
{
    // Seeking to the end moves the stream position; ReadAt and WriteAt seek again before each
    // access anyway.
    if (!m_file || !Seek(0, SEEK_END))
        return -1;
#if defined(_WIN32)
    const std::int64_t size = _ftelli64(m_file);
#else
    const std::int64_t size = ftello(m_file);
#endif
    if (size < 0)
        m_lastError = errno ? errno : EIO;
    return size;
}

std::string CDBFFile::LastErrorMessage() const
{
    return "A file error occurred while accessing " + m_path + ": " + std::strerror(m_lastError) + ".";
}

} // namespace cut
