/*
 * Exercises DbfTable, a reader and writer of dBASE-style table files. It covers create and its
 * checks on field definitions, and how append, appendBlank and setValue write each value as its
 * field's fixed-width text. It also covers value reading them back, deletion marks, zap, and two
 * ways of opening: tolerant open for the program's own tables and strict openToImport for tables
 * brought in. Most tests create a table, patch or inspect the file's bytes through little-endian
 * helpers, then reopen it, so each check is on the file as written. Failures are DbfError, whose
 * message errorOf returns for matching.
 */
#include "common/dbf/DbfTable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <limits>

using namespace sarnelo::dbf;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// as empty rather than failing here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERTs only leave this helper, not the calling test. Truncate keeps a shorter content from
// leaving old bytes at the end.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int u16(const QByteArray& b, int at)
{
    // Each byte is cast to unsigned char first so a byte above 0x7F is not sign-extended: bytes
    // 0xA1 0x00 give 161, not a negative number.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

quint32 u32(const QByteArray& b, int at)
{
    // Low half at at, high half at at + 2, as the header stores its 32-bit record count.
    return static_cast<quint32>(u16(b, at)) | static_cast<quint32>(u16(b, at + 2)) << 16;
}

void putU16(QByteArray& b, int at, int v)
{
    // Low byte first; v is expected to fit in 16 bits.
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void putU32(QByteArray& b, int at, quint32 v)
{
    putU16(b, at, static_cast<int>(v & 0xFFFF));
    putU16(b, at + 2, static_cast<int>(v >> 16));
}

// Runs F and returns the message of the DbfError it throws (a failure when
// it throws nothing).
template <class F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const DbfError& e) {
        return e.message();
    }
    // Reached only when f returned normally; the empty string then also fails any contains or
    // startsWith check the caller makes.
    ADD_FAILURE() << "no DbfError";
    return {};
}

// Each test gets a fresh temporary directory, so file names can repeat across tests.
class DbfTableTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A table of the fields N (8.2), L, D, C (4): 22 bytes per record.
    QString smallTable(int records)
    {
        const QString p = path(QStringLiteral("SMALL.DBF"));
        DbfTable t = DbfTable::create(p, {FieldDef::numeric("N", 8, 2), FieldDef::logical("L"),
                                          FieldDef::date("D"), FieldDef::character("C", 4)});
        // N holds i + 1 and C holds "r1", "r2" and so on, which later tests read back. L and D
        // stay blank. Each record is 1 flag byte plus 8 + 1 + 8 + 4.
        for (int i = 0; i < records; ++i)
            t.append({{"N", i + 1}, {"C", QStringLiteral("r%1").arg(i + 1)}});
        return p;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DbfTableTest, CreateWritesHeaderDescriptorsTerminatorAndEndOfFile)
{
    const QString p = path(QStringLiteral("HEADER.DBF"));
    // The lower-case "g1" checks that names are upper-cased; the Float field is built directly
    // because only numeric, character, logical and date have helpers here.
    const DbfTable t = DbfTable::create(p,
        {FieldDef::numeric("g1", 10, 1), {"F1", FieldType::Float, 12, 3}, FieldDef::character("NAME", 30),
         FieldDef::logical("CHBL"), FieldDef::date("DT")},
        CodePage::Cp1251);
    EXPECT_EQ(t.fields()[0], FieldDef::numeric("G1", 10, 1)) << "names are written in upper case";
    EXPECT_EQ(t.recordCount(), 0);

    const QByteArray b = readFile(p);
    // A 32-byte file header, 32 bytes per field descriptor and one terminator byte: 32 + 160 + 1 =
    // 193.
    const int headerLength = 32 + 5 * 32 + 1;
    // One deletion-flag byte plus the field widths: 1 + 10 + 12 + 30 + 1 + 8 = 62.
    const int recordLength = 1 + 10 + 12 + 30 + 1 + 8;
    // An empty table is the header and the end-of-file byte only.
    ASSERT_EQ(b.size(), headerLength + 1);
    EXPECT_EQ(b[0], 0x03);
    const QDate today = QDate::currentDate();
    // Bytes 1 to 3 hold the date of the last write, with the year counted from 1900.
    EXPECT_EQ(static_cast<unsigned char>(b[1]), today.year() - 1900);
    EXPECT_EQ(b[2], today.month());
    EXPECT_EQ(b[3], today.day());
    // Header layout: record count as u32 at 4, header length as u16 at 8, record length as u16 at
    // 10.
    EXPECT_EQ(u32(b, 4), 0u);
    EXPECT_EQ(u16(b, 8), headerLength);
    EXPECT_EQ(u16(b, 10), recordLength);
    // Byte 29 is the language driver; 0xC9 is the id languageDriverId gives for Cp1251.
    EXPECT_EQ(static_cast<unsigned char>(b[29]), 0xC9);

    struct Descriptor { QByteArray name; char type; int width; int decimals; };
    const Descriptor expected[] = {
        {"G1", 'N', 10, 1}, {"F1", 'F', 12, 3}, {"NAME", 'C', 30, 0}, {"CHBL", 'L', 1, 0}, {"DT", 'D', 8, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name.constData());
        // Descriptor i starts at 32 + 32 * i: the name is NUL-padded to 11 bytes, the type letter
        // is at 11, the width at 16 and the decimals at 17.
        const QByteArray d = b.mid(32 + 32 * i, 32);
        EXPECT_EQ(d.left(11), expected[i].name.leftJustified(11, '\0'));
        EXPECT_EQ(d[11], expected[i].type);
        EXPECT_EQ(d[16], expected[i].width);
        EXPECT_EQ(d[17], expected[i].decimals);
    }
    // 0x0D ends the descriptors; 0x1A right after the header marks the end of an empty file.
    EXPECT_EQ(b[headerLength - 1], 0x0D);
    EXPECT_EQ(b[headerLength], 0x1A);
}

TEST_F(DbfTableTest, ValuesRoundTripWithTheirExactBytes)
{
    struct Case {
        const char* label;
        FieldDef def;
        CodePage codePage;
        QVariant written;
        QByteArray bytes;
        QVariant read;
    };
    // Bytes are the field's exact file text, and read gives both the value and the type expected
    // back. The double nearest 2.675 lies just below it, so 2.68 shows rounding follows the
    // decimal text. -0.001 gives "0.00" with no minus sign. Blanks read as 0, an invalid QDate or
    // false, and text loses its trailing blanks but keeps its leading ones.
    const Case cases[] = {
        {"number right-aligned", FieldDef::numeric("V", 8, 2), CodePage::Cp866, 12.5, "   12.50", 12.5},
        {"negative number", FieldDef::numeric("V", 8, 2), CodePage::Cp866, -3.25, "   -3.25", -3.25},
        {"rounded as read in decimal", FieldDef::numeric("V", 8, 2), CodePage::Cp866, 2.675, "    2.68", 2.68},
        {"tiny negative is zero", FieldDef::numeric("V", 8, 2), CodePage::Cp866, -0.001, "    0.00", 0.0},
        {"integer key of nine digits", FieldDef::numeric("V", 10), CodePage::Cp866, 123456789, " 123456789", 123456789.0},
        {"half rounds away from zero", FieldDef::numeric("V", 5), CodePage::Cp866, -2.5, "   -3", -3.0},
        {"exact width", FieldDef::numeric("V", 5, 1), CodePage::Cp866, 999.9, "999.9", 999.9},
        {"null is blank, reads 0", FieldDef::numeric("V", 8, 2), CodePage::Cp866, QVariant(), "        ", 0.0},
        {"text with a point", FieldDef::numeric("V", 8, 2), CodePage::Cp866, QStringLiteral("7.5"), "    7.50", 7.5},
        {"empty text is blank", FieldDef::numeric("V", 8, 2), CodePage::Cp866, QString(), "        ", 0.0},
        {"bool as number", FieldDef::numeric("V", 1), CodePage::Cp866, true, "1", 1.0},
        {"float like numeric", {"V", FieldType::Float, 10, 3}, CodePage::Cp866, 1.5, "     1.500", 1.5},
        {"text padded", FieldDef::character("V", 10), CodePage::Cp866, QStringLiteral("abc"), "abc       ", QStringLiteral("abc")},
        {"text cut to width", FieldDef::character("V", 3), CodePage::Cp866, QStringLiteral("abcdef"), "abc", QStringLiteral("abc")},
        {"leading blanks kept", FieldDef::character("V", 6), CodePage::Cp866, QStringLiteral("  a "), "  a   ", QStringLiteral("  a")},
        {"Cyrillic 866", FieldDef::character("V", 8), CodePage::Cp866, QStringLiteral("Остаток"),
         "\x8E\xE1\xE2\xA0\xE2\xAE\xAA ", QStringLiteral("Остаток")},
        {"Cyrillic 1251", FieldDef::character("V", 8), CodePage::Cp1251, QStringLiteral("Остаток"),
         "\xCE\xF1\xF2\xE0\xF2\xEE\xEA ", QStringLiteral("Остаток")},
        {"Cyrillic cut to width", FieldDef::character("V", 3), CodePage::Cp1251, QStringLiteral("Остаток"),
         "\xCE\xF1\xF2", QStringLiteral("Ост")},
        {"unmappable becomes ?", FieldDef::character("V", 4), CodePage::Cp866, QStringLiteral("€1"), "?1  ", QStringLiteral("?1")},
        {"number into text", FieldDef::character("V", 5), CodePage::Cp866, 4.5, "4.5  ", QStringLiteral("4.5")},
        {"logical true", FieldDef::logical("V"), CodePage::Cp866, true, "T", true},
        {"logical false", FieldDef::logical("V"), CodePage::Cp866, false, "F", false},
        {"logical from text N", FieldDef::logical("V"), CodePage::Cp866, QStringLiteral("N"), "F", false},
        {"logical from text Y", FieldDef::logical("V"), CodePage::Cp866, QStringLiteral("y"), "T", true},
        {"logical blank", FieldDef::logical("V"), CodePage::Cp866, QVariant(), " ", false},
        {"date", FieldDef::date("V"), CodePage::Cp866, QDate(2024, 1, 31), "20240131", QDate(2024, 1, 31)},
        {"date from ISO text", FieldDef::date("V"), CodePage::Cp866, QStringLiteral("2024-02-29"), "20240229", QDate(2024, 2, 29)},
        {"date from DBF text", FieldDef::date("V"), CodePage::Cp866, QStringLiteral("19991231"), "19991231", QDate(1999, 12, 31)},
        {"date blank", FieldDef::date("V"), CodePage::Cp866, QVariant(), "        ", QDate()},
    };
    // Each row gets its own file, RT1.DBF, RT2.DBF and so on.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString p = path(QStringLiteral("RT%1.DBF").arg(++n));
        {
            // The two-byte FIRST field puts the tested field at offset 3 of the record, so a wrong
            // field offset shows.
            DbfTable t = DbfTable::create(p, {FieldDef::character("FIRST", 2), c.def}, c.codePage);
            // The same value once through append and once through setValue.
            EXPECT_EQ(t.append({{"v", c.written}}), 0);
            EXPECT_EQ(t.appendBlank(), 1);
            t.setValue(1, "V", c.written);
            EXPECT_EQ(t.value(1, "V"), c.read) << "read back while the table is open";
        }
        // The table object has left scope at the brace before the file's bytes are read.
        const QByteArray b = readFile(p);
        // Two descriptors: 32 + 64 + 1 = 97.
        const int headerLength = 32 + 2 * 32 + 1;
        const int recordLength = 1 + 2 + static_cast<int>(c.bytes.size());
        // Two records of 1 + 2 + width bytes each, then 0x1A.
        ASSERT_EQ(b.size(), headerLength + 2 * recordLength + 1) << "header, two records, end-of-file byte";
        EXPECT_EQ(u32(b, 4), 2u);
        // Both records, the appended one and the one set through setValue, must hold the same
        // bytes.
        EXPECT_EQ(b.mid(headerLength + 3, c.bytes.size()), c.bytes);
        EXPECT_EQ(b.mid(headerLength + recordLength + 3, c.bytes.size()), c.bytes);
        EXPECT_EQ(b.back(), 0x1A);

        const DbfTable t = DbfTable::open(p, DbfTable::Access::ReadOnly);
        ASSERT_EQ(t.recordCount(), 2);
        EXPECT_EQ(t.fields()[1].type, c.def.type);
        for (int record : {0, 1}) {
            const QVariant v = t.value(record, "V");
            // The type is checked on its own because QVariant equality may convert, and a number
            // read back as text must fail.
            EXPECT_EQ(v.typeId(), c.read.typeId());
            EXPECT_EQ(v, c.read);
        }
    }
}

TEST_F(DbfTableTest, FieldTextsOfOtherWritersAreRead)
{
    struct Case {
        const char* field;
        QByteArray bytes;
        QVariant read;
    };
    // Texts other writers may leave. Left-aligned numbers are read, but blanks, NULs, words,
    // overflow stars and a decimal comma all read 0 rather than failing. Logical true is T or Y in
    // either case and anything else is false. A month of 13 gives an invalid date, and NUL padding
    // is trimmed from text.
    const Case cases[] = {
        {"N", "   12.50", 12.5}, {"N", "12.5    ", 12.5}, {"N", "  -7    ", -7.0}, {"N", "        ", 0.0},
        {"N", QByteArray(8, '\0'), 0.0}, {"N", "  abc   ", 0.0}, {"N", "********", 0.0}, {"N", "  12,50 ", 0.0},
        {"L", "T", true}, {"L", "t", true}, {"L", "Y", true}, {"L", "y", true},
        {"L", "F", false}, {"L", "N", false}, {"L", "?", false}, {"L", " ", false},
        {"D", "20240131", QDate(2024, 1, 31)}, {"D", "        ", QDate()}, {"D", "20241301", QDate()},
        {"C", QByteArray("ab\0\0", 4), QStringLiteral("ab")},
    };
    // In the 22-byte record the flag is at 0, N (8) at 1, L (1) at 9, D (8) at 10 and C (4) at 18.
    const int offsets[] = {1, 9, 10, 18}; // N, L, D, C in the small table
    const QString p = smallTable(1);
    const QByteArray original = readFile(p);
    const int headerLength = 32 + 4 * 32 + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.bytes.toStdString() + "'");
        QByteArray b = original;
        // The field's letter indexes both "NLDC" and offsets.
        const int field = static_cast<int>(QByteArray("NLDC").indexOf(c.field[0]));
        // Each row patches a fresh copy of the untouched file, so earlier rows leave no trace.
        b.replace(headerLength + offsets[field], c.bytes.size(), c.bytes);
        writeFile(p, b);
        const DbfTable t = DbfTable::open(p, DbfTable::Access::ReadOnly);
        EXPECT_EQ(t.value(0, c.field), c.read);
    }
}

TEST_F(DbfTableTest, NumbersUseAPointWhateverTheLocale)
{
    const QLocale before;
    // Both Qt's default locale and the C library's are set to Russian, where the decimal separator
    // is a comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    std::setlocale(LC_ALL, "ru_RU.UTF-8"); // may be missing on the machine: then the C locale stays
    const QString p = path(QStringLiteral("LOCALE.DBF"));
    {
        DbfTable t = DbfTable::create(p, {FieldDef::numeric("V", 8, 2)});
        t.append({{"V", 1234.5}});
    }
    const QByteArray b = readFile(p);
    // Restored right after the write and before any check, so later tests run in the usual locale.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(before);
    // One descriptor gives a 65-byte header, and the flag byte puts the field at 66.
    EXPECT_EQ(b.mid(32 + 32 + 1 + 1, 8), " 1234.50");
    EXPECT_EQ(DbfTable::open(p).value(0, "V"), 1234.5);
}

TEST_F(DbfTableTest, RefusedValuesWriteNothing)
{
    struct Case {
        const char* label;
        const char* field;
        QVariant value;
        QString message;
    };
    // Messages name the table with native separators, so the expected texts must too.
    const QString table = QDir::toNativeSeparators(path(QStringLiteral("REFUSE.DBF")));
    // A full message is matched where its wording matters and a fragment elsewhere. 1234.5 needs
    // "1234.50", 7 characters in width 5. 999.96 at one decimal rounds to "1000.0", 6 characters.
    // -100 needs 4 characters in width 3. Year 10000 has five digits where the date field holds
    // four.
    const Case cases[] = {
        {"too wide", "G1", 1234.5, QStringLiteral("Число 1234.50 не помещается в поле G1 шириной 5 (таблица %1)").arg(table)},
        {"rounding makes it too wide", "G2", 999.96, QStringLiteral("Число 1000.0 не помещается в поле G2 шириной 5 (таблица %1)").arg(table)},
        {"minus sign makes it too wide", "K", -100, QStringLiteral("Число -100 не помещается в поле K шириной 3 (таблица %1)").arg(table)},
        {"not a number", "G1", QStringLiteral("12 мм"), QStringLiteral("Значение \"12 мм\" не является числом: поле G1 таблицы %1").arg(table)},
        {"infinity", "G1", std::numeric_limits<double>::infinity(), QStringLiteral("не является числом")},
        {"not a date", "D", QStringLiteral("вчера"), QStringLiteral("Значение \"вчера\" не является датой: поле D таблицы %1").arg(table)},
        {"date out of the format", "D", QDate(10000, 1, 1), QStringLiteral("не помещается в поле D")},
        {"not a logical", "L", QStringLiteral("может быть"), QStringLiteral("не является логическим")},
        {"unknown field", "G9", 1, QStringLiteral("Поле G9 не найдено в таблице %1").arg(table)},
    };
    const QString p = path(QStringLiteral("REFUSE.DBF"));
    {
        DbfTable t = DbfTable::create(p, {FieldDef::numeric("G1", 5, 2), FieldDef::numeric("G2", 5, 1),
                                          FieldDef::numeric("K", 3), FieldDef::date("D"), FieldDef::logical("L")});
        // One good record, the baseline every refusal must leave untouched.
        t.append({{"G1", 1.5}, {"G2", 2}, {"K", 7}});
    }
    const QByteArray before = readFile(p);
    DbfTable t = DbfTable::open(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(errorOf([&] { t.setValue(0, c.field, c.value); }).contains(c.message));
        // The append also carries a valid K value, so the refusal must drop the whole record, not
        // only the bad field.
        EXPECT_TRUE(errorOf([&] { t.append({{"K", 1}, {c.field, c.value}}); }).contains(c.message));
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.value(0, "G1"), 1.5);
        // Byte for byte the same file: a refused value writes nothing, not even a header change.
        EXPECT_EQ(readFile(p), before);
    }
}

TEST_F(DbfTableTest, DeletedRecordsAreStillCountedAndRead)
{
    const QString p = smallTable(3);
    // A temporary table marks the record, then is destroyed at the end of the statement.
    DbfTable::open(p).setDeleted(1, true);
    {
        DbfTable t = DbfTable::open(p);
        ASSERT_EQ(t.recordCount(), 3);
        EXPECT_FALSE(t.isDeleted(0));
        EXPECT_TRUE(t.isDeleted(1));
        EXPECT_FALSE(t.isDeleted(2));
        // A deleted record is still counted and its values still read; only the flag differs.
        EXPECT_EQ(t.value(1, "N"), 2.0);
        EXPECT_EQ(t.value(1, "C"), QStringLiteral("r2"));
        // Record 1 starts at 161 + 22 = 183, and its first byte is the deletion flag.
        EXPECT_EQ(readFile(p)[32 + 4 * 32 + 1 + 22], '*');
        // Clearing the flag on the open table must reach the file, as the reopen below shows.
        t.setDeleted(1, false);
        EXPECT_FALSE(t.isDeleted(1));
    }
    EXPECT_FALSE(DbfTable::open(p).isDeleted(1));
}

TEST_F(DbfTableTest, AppendToAFileWithoutEndOfFileByteAddsIt)
{
    // The cutting engine appends its records without the end-of-file byte.
    const QString p = smallTable(2);
    const int headerLength = 32 + 4 * 32 + 1;
    QByteArray b = readFile(p);
    ASSERT_EQ(b.back(), 0x1A);
    // Drops the final 0x1A, leaving the file as another writer might leave it.
    b.chop(1);
    writeFile(p, b);

    DbfTable t = DbfTable::open(p);
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.value(1, "C"), QStringLiteral("r2"));
    // The new record's index is 2, right after the two existing ones.
    EXPECT_EQ(t.append({{"N", 3}}), 2);
    b = readFile(p);
    // 161 + 66 + 1 = 228: the record sits where the data ended and a single 0x1A follows it.
    EXPECT_EQ(b.size(), headerLength + 3 * 22 + 1);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(u32(b, 4), 3u);
    EXPECT_EQ(t.value(0, "N"), 1.0);
    EXPECT_EQ(t.value(2, "N"), 3.0);
}

TEST_F(DbfTableTest, RecordCountDisagreeingWithTheFileSizeTakesTheSmaller)
{
    struct Case {
        const char* label;
        quint32 headerCount;
        int cutBytes; // taken off the end of a file of two records and the end-of-file byte
        int count;
    };
    // The count is the smaller of the header's count and the whole records the file holds. Cutting
    // 10 bytes removes 0x1A and 9 bytes of the second record, leaving 13 of its 22 bytes, so only
    // one record counts. A header count of 0 hides records that are present.
    const Case cases[] = {
        {"header counts more than the file holds", 5, 0, 2},
        {"header counts fewer than the file holds", 1, 0, 1},
        {"last record cut short", 2, 10, 1},
        {"records without header count", 0, 0, 0},
    };
    const int headerLength = 32 + 4 * 32 + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString p = smallTable(2);
        QByteArray b = readFile(p);
        putU32(b, 4, c.headerCount);
        b.chop(c.cutBytes);
        writeFile(p, b);

        DbfTable t = DbfTable::open(p);
        EXPECT_EQ(t.recordCount(), c.count);
        // An append lands right after the counted records, and the file then
        // holds exactly the header, the records and the end-of-file byte.
        EXPECT_EQ(t.append({{"C", "new"}}), c.count);
        b = readFile(p);
        // Bytes past the counted records are overwritten or dropped. With a header count of 1, the
        // new record replaces the old second one and the file stays at 161 + 44 + 1.
        EXPECT_EQ(b.size(), headerLength + (c.count + 1) * 22 + 1);
        EXPECT_EQ(u32(b, 4), static_cast<quint32>(c.count + 1));
        EXPECT_EQ(DbfTable::open(p).value(c.count, "C"), QStringLiteral("new"));
    }
}

TEST_F(DbfTableTest, ZapEmptiesTheTable)
{
    const QString p = smallTable(3);
    const int headerLength = 32 + 4 * 32 + 1;
    {
        DbfTable t = DbfTable::open(p);
        t.zap();
        EXPECT_EQ(t.recordCount(), 0);
        const QByteArray b = readFile(p);
        // Only the header and the end-of-file byte remain, and the header count is zeroed.
        ASSERT_EQ(b.size(), headerLength + 1);
        EXPECT_EQ(b.back(), 0x1A);
        EXPECT_EQ(u32(b, 4), 0u);
        // After zap, appending starts again at index 0.
        EXPECT_EQ(t.append({{"C", "z"}}), 0);
    }
    const DbfTable t = DbfTable::open(p);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value(0, "C"), QStringLiteral("z"));
    // 161 + 22 + 1 = 184.
    EXPECT_EQ(readFile(p).size(), headerLength + 22 + 1);
}

TEST_F(DbfTableTest, FileAndFieldNamesIgnoreCase)
{
    DbfTable::create(path(QStringLiteral("Details.dbf")), {FieldDef::numeric("G1", 8, 1)}).append({{"g1", 600}});
    // Where the file system ignores case (Windows) the name asked for is the
    // file's name; elsewhere the file is found by its own name.
    const bool sameFileInEitherCase = QFile::exists(path(QStringLiteral("DETAILS.DBF")));
    // On a case-sensitive file system this name exists only in another case, so the file is found
    // by ignoring case. t.path() then gives the file's own name.
    DbfTable t = DbfTable::open(path(QStringLiteral("DETAILS.DBF")));
    EXPECT_EQ(QFileInfo(t.path()).fileName().compare(QStringLiteral("Details.dbf"),
                                                     sameFileInEitherCase ? Qt::CaseInsensitive : Qt::CaseSensitive),
              0);
    // Field lookup trims blanks and ignores case.
    EXPECT_TRUE(t.hasField(" g1 "));
    // An absent field gives index -1 rather than an error.
    EXPECT_EQ(t.fieldIndex("G2"), -1);
    EXPECT_EQ(t.value(0, "g1"), 600.0);

    // Names that differ only in case are two files only where the file system
    // tells them apart (not on Windows): there the exact name wins, and
    // creating replaces the file of the other case.
    if (sameFileInEitherCase) {
        DbfTable::create(path(QStringLiteral("RAS.DBF")), {FieldDef::numeric("OLD", 1)});
        DbfTable::create(path(QStringLiteral("ras.DBF")), {FieldDef::numeric("NEW", 1)});
        // Both creates named one file, so the second table replaced the first.
        EXPECT_TRUE(DbfTable::open(path(QStringLiteral("RAS.DBF"))).hasField("NEW"));
        return;
    }
    DbfTable::create(path(QStringLiteral("t.dbf")), {FieldDef::numeric("LOWER", 1)});
    DbfTable::create(path(QStringLiteral("U.DBF")), {FieldDef::numeric("UPPER", 1)});
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("U.DBF")), path(QStringLiteral("T.DBF"))));
    // Two files differing only in case: each name opens its own file, not the other.
    EXPECT_TRUE(DbfTable::open(path(QStringLiteral("t.dbf"))).hasField("LOWER"));
    EXPECT_TRUE(DbfTable::open(path(QStringLiteral("T.DBF"))).hasField("UPPER"));

    // Creating replaces the file whose name differs only in case.
    DbfTable::create(path(QStringLiteral("RAS.DBF")), {FieldDef::numeric("OLD", 1)});
    DbfTable::create(path(QStringLiteral("ras.DBF")), {FieldDef::numeric("NEW", 1)});
    // The new table took the existing file's name, so no second file appears.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ras.DBF"))));
    EXPECT_TRUE(DbfTable::open(path(QStringLiteral("RAS.DBF"))).hasField("NEW"));
}

TEST_F(DbfTableTest, CodePageFromHeaderUnlessGiven)
{
    const QString p = path(QStringLiteral("CP.DBF"));
    DbfTable::create(p, {FieldDef::character("MAT", 10)}, CodePage::Cp1251).append({{"MAT", QStringLiteral("ДСП")}});

    // Without a given code page, the one named by header byte 29 is used.
    EXPECT_EQ(DbfTable::open(p).codePage(), CodePage::Cp1251);
    EXPECT_EQ(DbfTable::open(p).value(0, "MAT"), QStringLiteral("ДСП"));
    // A given code page overrides the header. The expected value is what the stored bytes give
    // when decoded as Cp866.
    const DbfTable given = DbfTable::open(p, DbfTable::Access::ReadOnly, CodePage::Cp866);
    EXPECT_EQ(given.codePage(), CodePage::Cp866);
    EXPECT_EQ(given.value(0, "MAT"), decode("\xC4\xD1\xCF", CodePage::Cp866));

    // Header ids map as in codePageFromLanguageDriver: 0x26, zero and the unknown 0x57 all mean
    // Cp866.
    const std::pair<char, CodePage> headerBytes[] = {
        {'\x26', CodePage::Cp866}, {'\x00', CodePage::Cp866}, {'\x57', CodePage::Cp866}, {'\xC9', CodePage::Cp1251}};
    for (const auto& [id, codePage] : headerBytes) {
        QByteArray b = readFile(p);
        b[29] = id;
        writeFile(p, b);
        EXPECT_EQ(DbfTable::open(p).codePage(), codePage) << "id " << int(static_cast<unsigned char>(id));
    }
}

TEST_F(DbfTableTest, CorruptFilesAreRefused)
{
    const QString p = smallTable(1);
    const QByteArray good = readFile(p);
    const int headerLength = 32 + 4 * 32 + 1;
    struct Case {
        const char* label;
        std::function<void(QByteArray&)> spoil;
    };
    // Each row spoils one thing in a good one-record file. A header length of 40 cannot hold a
    // descriptor and terminator, which need 32 + 32 + 1. Record length 1 leaves only the flag, and
    // 21 is one short of the fields' 22. Writing 0x0D at byte 32 ends the descriptors before any
    // field. In the FoxPro row, byte 0 is the version, byte 64 closes the descriptors after one
    // field, and bytes 12 to 15 are that field's offset.
    const Case cases[] = {
        {"shorter than a header", [](QByteArray& b) { b.truncate(20); }},
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"unknown version", [](QByteArray& b) { b[0] = 'x'; }},
        {"header longer than the file", [](QByteArray& b) { putU16(b, 8, 5000); }},
        {"header too short for a field", [](QByteArray& b) { putU16(b, 8, 40); }},
        {"record length 1", [](QByteArray& b) { putU16(b, 10, 1); }},
        {"record shorter than its fields", [](QByteArray& b) { putU16(b, 10, 21); }},
        {"no field before the terminator", [](QByteArray& b) { b[32] = 0x0D; }},
        {"field without a name", [](QByteArray& b) { b.replace(32, 11, QByteArray(11, '\0')); }},
        {"field type not a letter", [](QByteArray& b) { b[32 + 11] = '\x01'; }},
        {"field of width 0", [](QByteArray& b) { b[32 + 16] = 0; }},
        {"text instead of a table", [=](QByteArray& b) { b = QByteArray(headerLength + 30, 'a'); }},
        // Widths that still add up to the record: only the type's own width is wrong.
        {"logical field of two bytes", [](QByteArray& b) { b[64 + 16] = 2; b[128 + 16] = 3; }},
        {"date field of seven bytes", [](QByteArray& b) { b[96 + 16] = 7; b[128 + 16] = 5; }},
        {"Visual FoxPro field at an offset past any int", [](QByteArray& b) {
             b[0] = 0x30;
             b[64] = 0x0D; // one field, at offset 0x7FFFFFFF
             b.replace(32 + 12, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray b = good;
        c.spoil(b);
        writeFile(p, b);
        // Every refusal starts with the same prefix naming the file, whatever the cause.
        EXPECT_TRUE(errorOf([&] { DbfTable::open(p); })
                        .startsWith(QStringLiteral("Файл %1 не является таблицей DBF: ").arg(QDir::toNativeSeparators(p))));
    }
}

TEST_F(DbfTableTest, OtherErrorsNameTheFile)
{
    const QString missing = path(QStringLiteral("NONE.DBF"));
    // A missing file gets its own message, not the corrupt-file one.
    EXPECT_EQ(errorOf([&] { DbfTable::open(missing); }),
              QStringLiteral("Файл %1 не найден").arg(QDir::toNativeSeparators(missing)));

    const QString p = smallTable(1);
    DbfTable readOnly = DbfTable::open(p, DbfTable::Access::ReadOnly);
    EXPECT_TRUE(errorOf([&] { readOnly.appendBlank(); }).contains(QStringLiteral("открыта только для чтения")));
    // The API counts records from 0, but messages count from 1: index 1 is reported as number 2.
    EXPECT_TRUE(errorOf([&] { readOnly.value(1, "N"); }).contains(QStringLiteral("Записи номер 2 нет в таблице")));
    readOnly.close();
    EXPECT_FALSE(readOnly.isOpen());
    // After close, reads are refused with a message, not undefined behaviour.
    EXPECT_TRUE(errorOf([&] { readOnly.value(0, "N"); }).contains(QStringLiteral("закрыта")));
}

TEST_F(DbfTableTest, InvalidDefinitionsCreateNothing)
{
    struct Case {
        const char* label;
        QList<FieldDef> fields;
        QString message;
    };
    // Names hold at most 10 characters and start with a Latin letter, and names differ ignoring
    // case. Numeric width is 1 to 20 with room for the point, so width 3 with 2 decimals is
    // refused, since "0.00" needs 4. Text width is 1 to 254, a date is 8 wide, and memo is
    // refused.
    const Case cases[] = {
        {"no fields", {}, QStringLiteral("без полей")},
        {"name too long", {FieldDef::numeric("ABCDEFGHIJK", 5)}, QStringLiteral("имя длиннее 10 символов")},
        {"empty name", {FieldDef::numeric("", 5)}, QStringLiteral("пустое имя")},
        {"Cyrillic name", {FieldDef::numeric("ДЛИНА", 5)}, QStringLiteral("латинской буквы")},
        {"repeated name", {FieldDef::numeric("G1", 5), FieldDef::character("g1", 5)}, QStringLiteral("имя повторяется")},
        {"numeric too wide", {FieldDef::numeric("N", 21)}, QStringLiteral("вне пределов 1..20")},
        {"decimals leave no room", {FieldDef::numeric("N", 3, 2)}, QStringLiteral("не помещаются в ширину 3")},
        {"text of width 0", {FieldDef::character("C", 0)}, QStringLiteral("вне пределов 1..254")},
        {"date of width 6", {{"D", FieldType::Date, 6, 0}}, QStringLiteral("имеет ширину 8")},
        {"memo type", {{"M", static_cast<FieldType>('M'), 10, 0}}, QStringLiteral("тип M не поддерживается")},
    };
    const QString p = path(QStringLiteral("BAD.DBF"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString message = errorOf([&] { DbfTable::create(p, c.fields); });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        // A refused definition leaves no file behind.
        EXPECT_FALSE(QFile::exists(p));
    }
}

// A table to be imported is read whole or refused: the record count against
// the file's size, every numeric field of the records that count a number.
TEST_F(DbfTableTest, OpenToImportRefusesWhatItCannotReadWhole)
{
    struct Case {
        const char* label;
        std::function<void(QByteArray&)> damage;
        QStringList named; // empty: accepted
    };
    const int headerLength = 32 + 4 * 32 + 1;
    // Returns a spoiler that writes text over a field of a record, at its offset inside the
    // 22-byte record.
    const auto field = [&](int record, int offset, const QByteArray& text) {
        return [=](QByteArray& b) { b.replace(headerLength + record * 22 + offset, text.size(), text); };
    };
    // Unlike open, strict import names the count mismatch, with the header's count and the whole
    // records found. It also rejects words, overflow stars and Inf in a number, naming the record
    // from 1 and the field. A missing end-of-file byte or a blank number is still accepted. The
    // last row flags record 1 as deleted, so its bad number is never read.
    const Case cases[] = {
        {"whole", [](QByteArray&) {}, {}},
        {"without the end-of-file byte", [](QByteArray& b) { b.chop(1); }, {}},
        {"the last record cut short", [](QByteArray& b) { b.chop(10); }, {"3", "2", "обрезан"}},
        {"header count 2^31-1", [](QByteArray& b) { putU32(b, 4, 0x7FFFFFFF); }, {"2147483647", "3"}},
        {"header count 2^32-1", [](QByteArray& b) { putU32(b, 4, 0xFFFFFFFF); }, {"4294967295"}},
        {"a word in a number", field(1, 1, "     abc"), {"запись 2", "\"abc\"", "поля N"}},
        {"FoxPro's overflow stars", field(2, 1, "********"), {"запись 3", "поля N"}},
        {"Inf", field(0, 1, "     Inf"), {"запись 1", "Inf"}},
        {"a blank number reads as 0", field(0, 1, "        "), {}},
        {"a deleted record is not read", [&](QByteArray& b) {
             field(1, 1, "     abc")(b);
             b[headerLength + 22] = '*';
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString p = smallTable(3);
        QByteArray b = readFile(p);
        c.damage(b);
        writeFile(p, b);
        if (c.named.isEmpty()) {
            // Accepted tables keep all three records, the deleted one included.
            EXPECT_EQ(DbfTable::openToImport(p).recordCount(), 3);
            continue;
        }
        const QString message = errorOf([&] { DbfTable::openToImport(p); });
        for (const QString& n : c.named)
            EXPECT_TRUE(message.contains(n)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("SMALL.DBF"))) << message.toStdString();
        // The tolerant reading of the program's own tables is unchanged.
        EXPECT_NO_THROW(DbfTable::open(p));
    }
}

TEST_F(DbfTableTest, OpenToImportReadsAnUnnamedCodePageFromTheTexts)
{
    const QString text = QStringLiteral("Дуб сонома светлый");
    for (const CodePage cp : {CodePage::Cp866, CodePage::Cp1251, CodePage::Utf8}) {
        SCOPED_TRACE(int(cp));
        const QString p = path(QStringLiteral("CP.DBF"));
        DbfTable::create(p, {FieldDef::character("MAT", 40), FieldDef::numeric("G3", 6, 2)}, cp)
            .append({{"MAT", text}, {"G3", 16}});
        QByteArray b = readFile(p);
        // A zero language id names no code page, so openToImport must guess from the texts.
        b[29] = '\0';
        writeFile(p, b);
        const DbfTable t = DbfTable::openToImport(p);
        EXPECT_EQ(t.codePage(), cp);
        EXPECT_EQ(t.value(0, "MAT"), text);
    }
    // A named code page is taken as named.
    const QString p = path(QStringLiteral("NAMED.DBF"));
    DbfTable::create(p, {FieldDef::character("MAT", 40)}, CodePage::Cp866).append({{"MAT", text}});
    // A named code page is used without guessing.
    EXPECT_EQ(DbfTable::openToImport(p).codePage(), CodePage::Cp866);
    // Texts that are Russian in no code page are refused.
    const QString junk = path(QStringLiteral("JUNK.DBF"));
    DbfTable::create(junk, {FieldDef::character("MAT", 40)}, CodePage::Cp866).append({{"MAT", "x"}});
    QByteArray b = readFile(junk);
    b[29] = '\0';
    // The text's first six bytes, at 65 + 1, become bytes that form Russian letters in no code
    // page.
    b.replace(32 + 32 + 1 + 1, 6, "\xB0\xB1\xB2\xB3\xB6\xBB");
    writeFile(junk, b);
    EXPECT_TRUE(errorOf([&] { DbfTable::openToImport(junk); }).contains(QStringLiteral("кодировка")));
}

TEST_F(DbfTableTest, RequiredFieldsNameWhatIsMissing)
{
    const DbfTable t = DbfTable::open(smallTable(1));
    // Names match ignoring case, so "c" finds C.
    EXPECT_NO_THROW(t.requireFields({"N", "c"}, QStringLiteral("проб")));
    const QString message = errorOf([&] { t.requireFields({"N", "VID", "CNT"}, QStringLiteral("материалов Reilst")); });
    EXPECT_TRUE(message.contains(QStringLiteral("материалов Reilst"))) << message.toStdString();
    // Every missing field is listed, comma-separated in the order asked; N, which is present, is
    // not.
    EXPECT_TRUE(message.contains(QStringLiteral("VID, CNT"))) << message.toStdString();
}

TEST_F(DbfTableTest, Utf8TextsAreCutBeforeACharacter)
{
    const QString p = path(QStringLiteral("U.DBF"));
    DbfTable t = DbfTable::create(p, {FieldDef::character("C", 5)}, CodePage::Utf8);
    t.append({{"C", QStringLiteral("ДСП")}}); // six bytes: the third letter does not fit
    // Each Cyrillic letter is two bytes in UTF-8. Width 5 would split the third letter, so the
    // whole letter is dropped rather than half of it written.
    EXPECT_EQ(t.value(0, "C"), QStringLiteral("ДС"));
}
