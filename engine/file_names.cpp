#include "file_names.h"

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
    if (path.empty() || fs::exists(fs::path(path), ec))
        return path;

    std::size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    const std::string folder = path.substr(0, cut);
    const std::string name = path.substr(cut);
    if (name.empty())
        return path;

    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec)
        return path;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (EqualsNoCase(candidate, name))
            return folder + candidate;
    }
    return path;
}

} // namespace cut
