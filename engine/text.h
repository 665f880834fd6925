#pragma once
// Small text helpers of the engine (ASCII only: the names it compares are
// registry keys and file names made of Latin letters, digits and signs).

#include <cstddef>
#include <string_view>

namespace cut {

inline char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

} // namespace cut
