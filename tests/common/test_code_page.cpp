#include "common/dbf/CodePage.h"

#include <gtest/gtest.h>

using namespace sarnelo::dbf;

namespace {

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
        if (c.roundTrips) {
            EXPECT_EQ(decode(c.bytes, c.codePage), c.text);
        }
    }
}

TEST(CodePage, EveryByteOf866DecodesAndEncodesBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(encode(decode(all, CodePage::Cp866), CodePage::Cp866), all);
}

TEST(CodePage, UndefinedByteOf1251ReadsAsQuestionMark)
{
    EXPECT_EQ(decode("a\x98z", CodePage::Cp1251), QStringLiteral("a?z"));
}

TEST(CodePage, LanguageDriverIds)
{
    EXPECT_EQ(languageDriverId(CodePage::Cp866), 0x65);
    EXPECT_EQ(languageDriverId(CodePage::Cp1251), 0xC9);
    const std::pair<std::uint8_t, CodePage> ids[] = {
        {0x65, CodePage::Cp866}, {0x26, CodePage::Cp866}, {0xC9, CodePage::Cp1251},
        {0x00, CodePage::Cp866}, {0x57, CodePage::Cp866},
    };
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
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[8] = {};
            char* inPtr = &in;
            char* outPtr = out;
            size_t inLeft = 1;
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
            const QString expected = converted ? QString::fromUtf8(out, outPtr - out) : QStringLiteral("?");
            const QByteArray byte(1, in);
            EXPECT_EQ(decode(byte, codePage), expected) << "byte " << b;
            if (converted) {
                EXPECT_EQ(encode(expected, codePage), byte) << "byte " << b;
            }
        }
        iconv_close(cd);
    }
}
#endif
