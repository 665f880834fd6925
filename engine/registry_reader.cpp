/*
 * Reads the platform's INI registry file and expands environment references in the values it
 * yields. ReadRegistryString scans the file line by line, tracking whether the current section
 * matches KEY, and returns the first matching name's raw value. ExpandEnvironment rewrites %NAME%,
 * ${NAME} and $NAME through HasEnvironment and Environment, then cuts the result by code points.
 * RegistryFilePath gives the shared location rule a lookup built on Environment, which on Windows
 * reads the wide environment and converts it to UTF-8.
 */
#include "registry_reader.h"

#include "file_open.h"
#include "text.h"

#include "RegistryLocation.h"

#include <cstdlib>
#include <iterator>
#include <string_view>

namespace cut {
namespace {

#ifdef _WIN32
// Windows keeps the environment in UTF-16; its narrow copy is in the ANSI code
// page, which is UTF-8 only where the process's manifest asks for it (and the
// Windows version honours that). The wide value is read and made UTF-8 here,
// so that a user named Иван finds C:\Users\Иван\AppData\Roaming whatever the
// code page of the host program.
const wchar_t* WideEnvironment(const std::string& name)
{
    // The name goes through PathFromUtf8 so that it reaches _wgetenv as UTF-16.
    return ::_wgetenv(PathFromUtf8(name).c_str());
}

std::string Environment(const std::string& name)
{
    const wchar_t* value = WideEnvironment(name);
    // An unset variable gives an empty string, so callers that must tell unset from empty ask
    // HasEnvironment instead.
    return value ? Utf8FromPath(std::filesystem::path(value)) : std::string();
}

bool HasEnvironment(const std::string& name)
{
    // An empty name counts as unset, so "%%" and "${}" in ExpandEnvironment stay as written.
    return !name.empty() && WideEnvironment(name) != nullptr;
}
#else
std::string Environment(const std::string& name)
{
    // The narrow bytes are copied as they are, with no conversion.
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

bool HasEnvironment(const std::string& name)
{
    return !name.empty() && std::getenv(name.c_str()) != nullptr;
}
#endif

std::string_view Trimmed(std::string_view s)
{
    // Only spaces and tabs count as blank; the caller strips a CRLF line's '\r' before trimming.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsNameStart(char c)
{
    // ASCII only, so no byte of a UTF-8 sequence starts or continues a $NAME reference.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

std::string CutAfterCharacters(const std::string& text, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a sequence, so the cut falls at a code point's start
        // and never splits one. Example: "aéb" (61 C3 A9 62) with maxChars 2 counts 'a' and C3,
        // skips A9, and at 62 returns the first 3 bytes, "aé".
        if ((c & 0xC0) != 0x80) { // a code point starts here
            if (chars == maxChars)
                return text.substr(0, i);
            ++chars;
        }
    }
    // Text of at most maxChars code points, including empty text, comes back whole.
    return text;
}

} // namespace

std::string RegistryFilePath()
{
    using namespace sarnelo::registry_location;
    // The lambda adapts Environment to the C-string lookup; an unset variable reaches the rule as
    // an empty string.
    return registryFilePath(kThisPlatform, [](const char* name) { return Environment(name); });
}

RegistryStatus ReadRegistryString(const std::string& path, const std::string& key,
                                  const std::string& name, std::string& value)
{
    std::string content;
    // A missing or unreadable file gives KeyMissing, the same as an absent section.
    if (!ReadWholeFile(path, content))
        return RegistryStatus::KeyMissing;

    bool keyFound = false;
    bool inKey = false;
    std::size_t pos = 0;
    // A UTF-8 byte order mark is skipped, so the first section header is not preceded by three
    // stray bytes.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    // "<=" makes the text after the last newline a line too. A trailing '\n' yields a final empty
    // line, and pos then passes size(), ending the loop.
    while (pos <= content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string::npos)
            end = content.size();
        std::string_view line(content.data() + pos, end - pos);
        pos = end + 1;
        // The '\r' is dropped before trimming and before the value is taken, so it never ends a
        // returned value.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const std::string_view t = Trimmed(line);
        if (t.empty() || t.front() == ';' || t.front() == '#')
            continue;
        // A header sets inKey for every line up to the next header, so a repeated section is
        // searched again; keyFound keeps any earlier match.
        if (t.front() == '[' && t.back() == ']' && t.size() >= 2) {
            inKey = EqualsNoCase(t.substr(1, t.size() - 2), key);
            keyFound = keyFound || inKey;
            continue;
        }
        // The first '=' splits the untrimmed line: the value keeps blanks around it and may itself
        // contain '='. A name=value line before any header is skipped.
        const std::size_t eq = line.find('=');
        if (!inKey || eq == std::string_view::npos)
            continue;
        if (EqualsNoCase(Trimmed(line.substr(0, eq)), name)) {
            // The first matching line wins; later duplicates are never reached.
            value.assign(line.substr(eq + 1));
            return RegistryStatus::Ok;
        }
    }
    return keyFound ? RegistryStatus::ValueMissing : RegistryStatus::KeyMissing;
}

std::string ExpandEnvironment(const std::string& text, std::size_t maxChars)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '%') {
            // If the name is undefined, the closing '%' is later read as an opener. Example: with
            // only B set, "%A%B%" copies "%A", then expands "%B%".
            const std::size_t close = text.find('%', i + 1);
            if (close != std::string::npos) {
                const std::string name = text.substr(i + 1, close - i - 1);
                if (HasEnvironment(name)) {
                    out += Environment(name);
                    i = close + 1;
                    continue;
                }
            }
        } else if (c == '$' && i + 1 < text.size()) {
            if (text[i + 1] == '{') {
                const std::size_t close = text.find('}', i + 2);
                if (close != std::string::npos) {
                    const std::string name = text.substr(i + 2, close - i - 2);
                    if (HasEnvironment(name)) {
                        out += Environment(name);
                        i = close + 1;
                        continue;
                    }
                }
            } else if (IsNameStart(text[i + 1])) {
                std::size_t end = i + 1;
                while (end < text.size() && IsNameChar(text[end]))
                    ++end;
                const std::string name = text.substr(i + 1, end - i - 1);
                if (HasEnvironment(name)) {
                    out += Environment(name);
                    i = end;
                    continue;
                }
            }
        }
        // An unmatched or undefined reference copies only its '%' or '$' and goes on scanning from
        // the next character.
        out += c;
        ++i;
    }
    // The limit counts code points of the expanded result, so a long value can cut off whatever
    // follows it.
    return CutAfterCharacters(out, maxChars);
}

} // namespace cut
