#include "file_names.h"

#include "file_open.h"
#include "text.h"

#include <filesystem>
#include <system_error>

namespace cut {
namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c)
{
#if defined(_WIN32)
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

} // namespace

std::string FindNoCase(const std::string& path)
{
    std::error_code ec;
    if (path.empty())
        return path;
#if !defined(_WIN32)
    if (fs::exists(PathFromUtf8(path), ec))
        return path;
#endif
    // On Windows the name asked for opens the file whatever its case; the
    // file's own name is looked up all the same, so that messages name the
    // file as the folder shows it, as they do elsewhere.

    std::size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    const std::string folder = path.substr(0, cut);
    const std::string name = path.substr(cut);
    if (name.empty())
        return path;

    fs::directory_iterator it(folder.empty() ? fs::path(".") : PathFromUtf8(folder), ec);
    if (ec)
        return path;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string candidate = Utf8FromPath(it->path().filename());
        if (EqualsNoCase(candidate, name))
            return folder + candidate;
    }
    return path;
}

} // namespace cut
