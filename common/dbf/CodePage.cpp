/*
 * Converts text between Unicode and the code pages of the dBASE files, and guesses the page of an
 * unknown file. The two single-byte pages are compiled tables, which buildTable() turns into a
 * 256-entry byte-to-character array and a character-to-byte hash; tableOf() builds each one on
 * first use. encode() and decode() use these tables, and UTF-8 goes through Qt. Language-driver
 * bytes map to and from code pages. guessCodePage() tries UTF-8 first and then counts Cyrillic
 * letters under each single-byte page.
 */
#include "CodePage.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace sarnelo::dbf {

namespace {

// Marks a byte with no character: it decodes to "?" and never enters the reverse hash.
constexpr char16_t kUndefined = 0xFFFF;

// The upper halves (0x80-0xFF) of the two code pages, from the published
// Unicode mapping tables (IBM866 and windows-1251). Bytes below 0x80 are ASCII
// in both. The tables are compiled in rather than asked of a system converter
// so that every platform reads and writes the same bytes (MSVC has no iconv,
// and Qt's converters have no 866).
constexpr std::array<char16_t, 128> kCp866Upper = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr std::array<char16_t, 128> kCp1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    kUndefined, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The code page as two lookup tables, so that an unmappable character becomes
// "?" on its own.
struct Table {
    std::array<char16_t, 256> toUnicode{};
    QHash<char32_t, char> fromUnicode;
};

Table buildTable(const std::array<char16_t, 128>& upper)
{
    Table table;
    for (int b = 0; b < 256; ++b) {
        // Bytes below 0x80 map to themselves; only the upper half comes from the table.
        const char16_t cp = b < 0x80 ? static_cast<char16_t>(b) : upper[static_cast<std::size_t>(b - 0x80)];
        table.toUnicode[static_cast<std::size_t>(b)] = cp;
        // When two bytes give the same character, the lower byte is kept for encoding.
        if (cp != kUndefined && !table.fromUnicode.contains(cp))
            table.fromUnicode.insert(cp, static_cast<char>(b));
    }
    return table;
}

const Table& tableOf(CodePage codePage)
{
    // Function-local statics: built once, on first use, thread-safe.
    if (codePage == CodePage::Cp1251) {
        static const Table cp1251 = buildTable(kCp1251Upper);
        return cp1251;
    }
    static const Table cp866 = buildTable(kCp866Upper);
    return cp866;
}

} // namespace

QByteArray encode(const QString& text, CodePage codePage)
{
    if (codePage == CodePage::Utf8)
        return text.toUtf8();
    const Table& table = tableOf(codePage);
    QByteArray out;
    // Working on code points turns a character outside the basic plane into one "?", not two.
    const QList<uint> codePoints = text.toUcs4();
    out.reserve(codePoints.size());
    // One output byte per code point, so the byte count equals the character count.
    for (const uint cp : codePoints)
        out.append(table.fromUnicode.value(cp, '?'));
    return out;
}

QString decode(const QByteArray& bytes, CodePage codePage)
{
    if (codePage == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    const Table& table = tableOf(codePage);
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        // The cast to unsigned char keeps bytes from 0x80 up from giving a negative index.
        const char16_t cp = table.toUnicode[static_cast<unsigned char>(byte)];
        out.append(cp == kUndefined ? QChar(u'?') : QChar(cp));
    }
    return out;
}

std::uint8_t languageDriverId(CodePage codePage)
{
    switch (codePage) {
    case CodePage::Cp1251:
        return 0xC9;
    case CodePage::Utf8:
        return 0x00;
    case CodePage::Cp866:
        break;
    }
    // Cp866, like any value not handled above, gives 0x65.
    return 0x65;
}

CodePage codePageFromLanguageDriver(std::uint8_t id)
{
    // An unknown driver byte is read as 866.
    return knownLanguageDriver(id).value_or(CodePage::Cp866);
}

std::optional<CodePage> knownLanguageDriver(std::uint8_t id)
{
    switch (id) {
    case 0x26:
    case 0x65:
        return CodePage::Cp866;
    case 0xC9:
        return CodePage::Cp1251;
    default:
        return std::nullopt;
    }
}

// Pure ASCII returns false, because it reads the same in every page and proves nothing.
bool isUtf8Text(const QByteArray& bytes)
{
    const bool beyondAscii =
        std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (!beyondAscii)
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decode call must run for hasError() to be set; Stateless means no partial sequence is
    // carried to a later call.
    [[maybe_unused]] const QString text = utf8.decode(bytes); // decoding happens in the conversion
    return !utf8.hasError();
}

std::optional<CodePage> guessCodePage(const QByteArray& bytes)
{
    if (isUtf8Text(bytes))
        return CodePage::Utf8;
    const auto russianLetters = [&](CodePage codePage) {
        const Table& table = tableOf(codePage);
        int letters = 0;
        for (const char byte : bytes) {
            const char16_t c = table.toUnicode[static_cast<unsigned char>(byte)];
            // Counts only bytes from 0x80 up that decode to the letters А to я, Ё or ё.
            if (static_cast<unsigned char>(byte) >= 0x80 && ((c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451))
                ++letters;
        }
        return letters;
    };
    const auto high = std::count_if(bytes.cbegin(), bytes.cend(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // ASCII-only bytes read the same in all pages, so 866 is returned as the default.
    if (high == 0)
        return CodePage::Cp866;
    const int in1251 = russianLetters(CodePage::Cp1251);
    const int in866 = russianLetters(CodePage::Cp866);
    const int best = std::max(in1251, in866);
    // More than half of the high bytes must be letters: with 10 high bytes, 5 letters give no
    // answer and 6 letters decide.
    if (2 * best <= high)
        return std::nullopt;
    // A tie goes to 1251.
    return in1251 >= in866 ? CodePage::Cp1251 : CodePage::Cp866;
}

} // namespace sarnelo::dbf
