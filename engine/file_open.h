#pragma once
// Every file the engine opens goes through here. Paths are UTF-8 everywhere
// in the engine (the registry, the environment and the main program hand them
// over so); on Windows a narrow path would be read in the ANSI code page and
// a Cyrillic folder would not open, so there the wide API is used.

#include <cstdio>
#include <filesystem>
#include <string>

namespace cut {

// The file system path of a UTF-8 path.
std::filesystem::path PathFromUtf8(const std::string& utf8Path);

// The UTF-8 text of a file system path (a file name found in a folder).
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen of a UTF-8 path; MODE as for std::fopen ("rb", "r+b" ...).
std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

// The whole content of the file at a UTF-8 path; false when it cannot be read.
bool ReadWholeFile(const std::string& utf8Path, std::string& content);

} // namespace cut
