/*
 * Converts between UTF-8 strings and file system paths and opens or reads files by UTF-8 path; on
 * Windows OpenFile widens the mode and calls _wfopen with the converted path, elsewhere the UTF-8
 * bytes go straight to fopen.
 */
#include "file_open.h"

#include <fstream>
#include <iterator>

namespace cut {

std::filesystem::path PathFromUtf8(const std::string& utf8Path)
{
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::string& utf8Path, const char* mode)
{
#ifdef _WIN32
    // Each mode character is widened by value, so "r+b" becomes L"r+b".
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(PathFromUtf8(utf8Path).c_str(), wideMode.c_str());
#else
    return std::fopen(utf8Path.c_str(), mode);
#endif
}

bool ReadWholeFile(const std::string& utf8Path, std::string& content)
{
    std::ifstream in(PathFromUtf8(utf8Path), std::ios::binary);
    if (!in)
        return false;
    // An empty file gives empty content and true; only a hard read error (badbit) returns false.
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace cut
