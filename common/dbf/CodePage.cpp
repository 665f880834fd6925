#include "CodePage.h"

#include "DbfError.h"

#include <QHash>

#include <array>
#include <iconv.h>

namespace sarnelo::dbf {

namespace {

constexpr char32_t kUndefined = 0xFFFFFFFF;

// The code page as two lookup tables. glibc's iconv is asked once for every
// byte value; the tables then make each conversion a lookup and let an
// unmappable character become "?" on its own, without iconv's error handling.
struct Table {
    std::array<char32_t, 256> toUnicode{};
    QHash<char32_t, char> fromUnicode;
};

Table buildTable(const char* iconvName)
{
    const iconv_t cd = iconv_open("UTF-8", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw DbfError(QStringLiteral("Кодировка %1 недоступна в системной библиотеке iconv")
                           .arg(QString::fromLatin1(iconvName)));
    Table table;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        char32_t cp = kUndefined;
        if (done != static_cast<size_t>(-1) && inLeft == 0) {
            const QList<uint> ucs4 = QString::fromUtf8(out, outPtr - out).toUcs4();
            if (ucs4.size() == 1 && ucs4.front() <= 0xFFFF)
                cp = ucs4.front();
        }
        table.toUnicode[b] = cp;
        if (cp != kUndefined && !table.fromUnicode.contains(cp))
            table.fromUnicode.insert(cp, static_cast<char>(b));
    }
    iconv_close(cd);
    return table;
}

const Table& tableOf(CodePage codePage)
{
    // Function-local statics: built once, on first use, thread-safe.
    if (codePage == CodePage::Cp1251) {
        static const Table cp1251 = buildTable("CP1251");
        return cp1251;
    }
    static const Table cp866 = buildTable("CP866");
    return cp866;
}

} // namespace

QByteArray encode(const QString& text, CodePage codePage)
{
    const Table& table = tableOf(codePage);
    QByteArray out;
    const QList<uint> codePoints = text.toUcs4();
    out.reserve(codePoints.size());
    for (const uint cp : codePoints)
        out.append(table.fromUnicode.value(cp, '?'));
    return out;
}

QString decode(const QByteArray& bytes, CodePage codePage)
{
    const Table& table = tableOf(codePage);
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const char32_t cp = table.toUnicode[static_cast<unsigned char>(byte)];
        out.append(cp == kUndefined ? QChar(u'?') : QChar(static_cast<char16_t>(cp)));
    }
    return out;
}

std::uint8_t languageDriverId(CodePage codePage)
{
    return codePage == CodePage::Cp1251 ? 0xC9 : 0x65;
}

CodePage codePageFromLanguageDriver(std::uint8_t id)
{
    return id == 0xC9 ? CodePage::Cp1251 : CodePage::Cp866;
}

} // namespace sarnelo::dbf
