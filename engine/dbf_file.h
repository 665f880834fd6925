#pragma once
// The binary file under a table or memo file: reads and writes at absolute
// offsets and tells a short read (end of file) from a file-system error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cut {

// Tables are always opened in binary mode; other processes may open them too
// (no locks are taken).
enum class DBFOpenMode { ReadOnly, ReadWrite };

class CDBFFile {
public:
    CDBFFile() = default;
    CDBFFile(const CDBFFile&) = delete;
    CDBFFile& operator=(const CDBFFile&) = delete;
    ~CDBFFile();

    bool Open(const std::string& path, DBFOpenMode mode);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Path() const { return m_path; }

    // Reads up to SIZE bytes at OFFSET and returns how many came back. On a
    // file-system error (not a short read) *failed is set and errorCode kept.
    std::size_t ReadAt(std::int64_t offset, void* data, std::size_t size, bool* failed);
    // Writes SIZE bytes at OFFSET and pushes them to the file; false on failure.
    bool WriteAt(std::int64_t offset, const void* data, std::size_t size);
    // Length of the file in bytes, -1 on a file-system error.
    std::int64_t Size();

    int LastError() const { return m_lastError; }
    // The text shown to the user for the last file-system error.
    std::string LastErrorMessage() const;

private:
    bool Seek(std::int64_t offset, int whence);

    std::FILE* m_file = nullptr;
    std::string m_path;
    int m_lastError = 0;
};

} // namespace cut
