/*
 * Checks the DBF code-page layer through its free functions. It covers encoding and decoding
 * between QString and the two single-byte code pages or UTF-8, and mapping a code page to and from
 * the header's language-driver byte. It also covers guessing a code page from raw bytes. Each test
 * walks a table of cases under SCOPED_TRACE, so a failing row names itself. Where glibc's iconv
 * exists, every byte of both tables is also compared with the system converter.
 */
#include "common/dbf/CodePage.h"

#include <gtest/gtest.h>

#include <optional>

using namespace sarnelo::dbf;

namespace {

// One row of the encode table: the text, the code page used, the exact bytes expected, and whether
// decoding those bytes must give the text back.
struct EncodingCase {
    const char* label;
    QString text;
    CodePage codePage;
    QByteArray bytes;
    bool roundTrips; // false when a character had to become "?"
};

} // namespace

TEST(CodePage, EncodesAndDecodesKnownBytes)
{
    // Rows cover Cyrillic in both pages, ASCII passing through unchanged, a sign present in only
    // one page, and characters outside the page. In the last row the emoji is two UTF-16 code
    // units yet yields a single "?", so substitution counts characters, not code units.
    const EncodingCase cases[] = {
        {"Остаток 866", QStringLiteral("Остаток"), CodePage::Cp866, "\x8E\xE1\xE2\xA0\xE2\xAE\xAA", true},
        {"Остаток 1251", QStringLiteral("Остаток"), CodePage::Cp1251, "\xCE\xF1\xF2\xE0\xF2\xEE\xEA", true},
        {"Ёё№ 866", QStringLiteral("Ёё№"), CodePage::Cp866, "\xF0\xF1\xFC", true},
        {"Ёё№ 1251", QStringLiteral("Ёё№"), CodePage::Cp1251, "\xA8\xB8\xB9", true},
        {"ASCII unchanged", QStringLiteral("G1 = 12.5"), CodePage::Cp866, "G1 = 12.5", true},
        {"euro only in 1251", QStringLiteral("€"), CodePage::Cp1251, "\x88", true},
        {"euro not in 866", QStringLiteral("€"), CodePage::Cp866, "?", false},
        {"CJK and emoji: one ? each", QStringLiteral("漢😀я"), CodePage::Cp866, "??\xEF", false},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(encode(c.text, c.codePage), c.bytes);
        // Rows that lost characters are checked one way only, because decoding "?" gives "?" and
        // not the lost character.
        if (c.roundTrips) {
            EXPECT_EQ(decode(c.bytes, c.codePage), c.text);
        }
    }
}

TEST(CodePage, EveryByteOf866DecodesAndEncodesBack)
{
    // All 256 byte values in order. The round trip passes only if no two bytes decode to the same
    // character and no byte other than '?' itself decodes to "?".
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(encode(decode(all, CodePage::Cp866), CodePage::Cp866), all);
}

TEST(CodePage, UndefinedByteOf1251ReadsAsQuestionMark)
{
    // A byte with no character in Cp1251 decodes to "?" and leaves its neighbours intact. For that
    // reason Cp1251 cannot pass the all-bytes round trip that Cp866 does.
    EXPECT_EQ(decode("a\x98z", CodePage::Cp1251), QStringLiteral("a?z"));
}

TEST(CodePage, LanguageDriverIds)
{
    EXPECT_EQ(languageDriverId(CodePage::Cp866), 0x65);
    EXPECT_EQ(languageDriverId(CodePage::Cp1251), 0xC9);
    // Reading accepts more ids than writing produces: 0x26 also means Cp866, and the unknown 0x57
    // and zero fall back to Cp866.
    const std::pair<std::uint8_t, CodePage> ids[] = {
        {0x65, CodePage::Cp866}, {0x26, CodePage::Cp866}, {0xC9, CodePage::Cp1251},
        {0x00, CodePage::Cp866}, {0x57, CodePage::Cp866},
    };
    // The id is printed through int because a uint8_t would stream as a character.
    for (const auto& [id, codePage] : ids)
        EXPECT_EQ(codePageFromLanguageDriver(id), codePage) << "id " << int(id);
}

#if defined(__GLIBC__)
#include <iconv.h>

// The compiled-in tables against the system's converter, byte for byte, so a
// typing slip in a table shows here. Only where glibc's iconv exists; the
// tables themselves need no converter.
TEST(CodePage, TablesEqualIconvForEveryByte)
{
    const std::pair<CodePage, const char*> pages[] = {{CodePage::Cp866, "CP866"}, {CodePage::Cp1251, "CP1251"}};
    for (const auto& [codePage, iconvName] : pages) {
        SCOPED_TRACE(iconvName);
        const iconv_t cd = iconv_open("UTF-8", iconvName);
        // iconv_open returns (iconv_t)-1 on failure, and the loop below cannot run without a
        // converter.
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            // One input byte yields at most four UTF-8 bytes, so eight leave room.
            char out[8] = {};
            char* inPtr = &in;
            char* outPtr = out;
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            // A call with null buffers resets the converter's state, so a byte that failed cannot
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
            // iconv advanced outPtr past what it wrote, which gives the UTF-8 length. A byte iconv
            // rejects must decode to "?", the tables' rule for undefined bytes.
            const QString expected = converted ? QString::fromUtf8(out, outPtr - out) : QStringLiteral("?");
            const QByteArray byte(1, in);
            EXPECT_EQ(decode(byte, codePage), expected) << "byte " << b;
            // Bytes that decode to "?" are skipped here, since "?" encodes to the '?' byte and not
            // back to this byte.
            if (converted) {
                EXPECT_EQ(encode(expected, codePage), byte) << "byte " << b;
            }
        }
        iconv_close(cd);
    }
}
#endif

TEST(CodePage, KnownLanguageDriversOnly)
{
    // Unlike codePageFromLanguageDriver, knownLanguageDriver gives no value for an unknown id
    // instead of the Cp866 fallback.
    EXPECT_EQ(knownLanguageDriver(0x65), CodePage::Cp866);
    EXPECT_EQ(knownLanguageDriver(0x26), CodePage::Cp866);
    EXPECT_EQ(knownLanguageDriver(0xC9), CodePage::Cp1251);
    for (const std::uint8_t unknown : {0x00, 0x57, 0x03})
        EXPECT_FALSE(knownLanguageDriver(unknown).has_value()) << int(unknown);
}

// A text whose code page nobody named is read by its bytes: UTF-8 when valid,
// else the code page that makes its upper bytes Russian letters.
TEST(CodePage, GuessedFromTheText)
{
    const QString russian = QStringLiteral("Заказ Иванова: ДСП Белый, кромка ПВХ 2 мм, №5 ёлка");
    struct Case {
        const char* label;
        QByteArray bytes;
        std::optional<CodePage> expected;
    };
    // ASCII is valid UTF-8 and reads alike in every page, yet the guess is Cp866, not Utf8. Bytes
    // that form Russian letters in no page, and binary with control bytes, give no guess at all.
    const Case cases[] = {
        {"UTF-8", russian.toUtf8(), CodePage::Utf8},
        {"1251", encode(russian, CodePage::Cp1251), CodePage::Cp1251},
        {"866", encode(russian, CodePage::Cp866), CodePage::Cp866},
        {"a short 1251 word", encode(QStringLiteral("Дуб"), CodePage::Cp1251), CodePage::Cp1251},
        {"a short 866 word", encode(QStringLiteral("Дуб"), CodePage::Cp866), CodePage::Cp866},
        {"capitals only, 1251", encode(QStringLiteral("ЛДСП МДФ"), CodePage::Cp1251), CodePage::Cp1251},
        {"capitals only, 866", encode(QStringLiteral("ЛДСП МДФ"), CodePage::Cp866), CodePage::Cp866},
        {"ASCII reads alike", QByteArray("G1 600 x 400"), CodePage::Cp866},
        {"box drawing and signs", QByteArray("\xB0\xB1\xB2\xB3\xB0\xB1\xB2\xB3"), std::nullopt},
        {"binary", QByteArray("\x00\x01\xB6\xBB\xBF\x7F\xB5", 7), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(guessCodePage(c.bytes), c.expected);
    }
    // Utf8 is also accepted by encode and decode and matches Qt's own UTF-8 conversion.
    EXPECT_EQ(decode(russian.toUtf8(), CodePage::Utf8), russian);
    EXPECT_EQ(encode(russian, CodePage::Utf8), russian.toUtf8());
}
