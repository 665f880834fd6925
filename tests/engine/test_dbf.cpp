// The DBF table layer: opening and its errors, reading and writing numeric
// fields, appending, deleting.

#include "dbf_recordset.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cut::test {
namespace {

// Builds a table of two numeric fields, G1 of width 8 with 2 decimals and COUNT of width 5 with
// none, so each record is 1 deletion byte plus 8 plus 5, 14 bytes in all; the byte offsets in the
// write tests rest on that. Each inner vector's values become the row's cells in order.
DbfSpec TwoFieldTable(std::vector<std::vector<double>> rows)
{
    DbfSpec spec;
    spec.fields = {{"G1", 'N', 8, 2}, {"COUNT", 'N', 5, 0}};
    for (const auto& values : rows) {
        DbfRowSpec row;
        for (double v : values)
            row.cells.emplace_back(v);
        spec.rows.push_back(row);
    }
    return spec;
}

// Returns the number of the CDBFException that Open raises, or 0 when it opens. It also checks
// that a refused file leaves the table closed and an accepted one leaves it open, so every refusal
// case tests both.
int OpenError(const std::string& path)
{
    CDBFRecordset table;
    try {
        table.Open(path);
    } catch (const CDBFException& e) {
        EXPECT_FALSE(table.IsOpen());
        return e.Number();
    }
    EXPECT_TRUE(table.IsOpen());
    return 0;
}

// A missing field or a value that is not a double is reported as a test failure; -12345 is then
// returned so the caller's comparison fails too, instead of std::get throwing.
double Number(const CDBFRecordset& table, const std::string& name)
{
    DBFValue value;
    EXPECT_TRUE(table.GetFieldValue(name, value)) << name;
    EXPECT_TRUE(std::holds_alternative<double>(value)) << name;
    return std::holds_alternative<double>(value) ? std::get<double>(value) : -12345;
}

// Assembles the little-endian record count from header bytes 4 to 7, starting with the highest
// byte: the bytes 01 00 00 00 give 1. The string must hold at least 8 bytes.
std::uint32_t CountInHeader(const std::string& bytes)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[4 + i]);
    return v;
}

// 3002 is BBA in hex, padded to eight digits as 0x00000BBA; what() must give the same text as
// Message().
TEST(DbfError, MessageCarriesTheNumberInEightHexDigits)
{
    const struct {
        int number;
        const char* message;
    } cases[] = {
        {3002, "Error number 0x00000BBA."},
        {3006, "Error number 0x00000BBE."},
        {3017, "Error number 0x00000BC9."},
        {3019, "Error number 0x00000BCB."},
    };
    for (const auto& c : cases) {
        const CDBFException e(c.number);
        EXPECT_EQ(e.Number(), c.number);
        EXPECT_EQ(e.Message(), c.message);
        EXPECT_STREQ(e.what(), c.message);
    }
}

// The table is written without its own end-of-file mark, so the trailer alone decides: nothing or
// a single 0x1A after the records opens, while a second mark, or a mark followed by any other
// byte, makes the file too long and it is refused.
TEST(DbfOpen, AcceptsOneEndOfFileByteButNotTwoExtraBytes)
{
    TempDir dir;
    const struct {
        const char* trailer;
        int error;
    } cases[] = {{"", 0}, {"\x1A", 0}, {"\x1A\x1A", kDBFBadTable}, {"\x1A" "x", kDBFBadTable}};
    for (const auto& c : cases) {
        DbfSpec spec = TwoFieldTable({{1.5, 2}});
        spec.endOfFileMark = false;
        WriteBytes(dir.file("t.dbf"), MakeDbf(spec) + c.trailer);
        EXPECT_EQ(OpenError(dir.file("t.dbf")), c.error) << "trailer of " << std::strlen(c.trailer) << " bytes";
    }
}

// Each case damages a sound two-record table at the header field its name gives: bytes 4 to 7 hold
// the record count, 8 and 9 the header length, 10 and 11 the record length, all little-endian.
TEST(DbfOpen, RefusesFilesThatAreNoValidTable)
{
    TempDir dir;
    const std::string good = MakeDbf(TwoFieldTable({{1.5, 2}, {2.5, 3}}));
    // Overwrites bytes.size() bytes starting at AT, so the file keeps its length. Callers pass
    // std::string with an explicit size wherever the bytes contain zeros, which a plain literal
    // would end at.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // A one-record table of version 0x30, the layout whose header minimum and length check the
    // last two cases test.
    DbfSpec vfp = TwoFieldTable({{1.5, 2}});
    vfp.version = 0x30;
    const std::string vfpBytes = MakeDbf(vfp);

    // The good header is 32 bytes plus two 32-byte descriptors plus one terminator, 97 bytes;
    // cutting to that length leaves no record bytes, so the cases of no records test a header
    // length of 65535 or of 0x70 (112), both past the end of a 97-byte file.
    const struct {
        const char* what;
        std::string bytes;
        int error;
    } cases[] = {
        {"header shorter than 32 bytes", good.substr(0, 20), kDBFHeaderShort},
        {"record length 1", patched(10, std::string("\x01\x00", 2)), kDBFBadTable},
        {"negative record count", patched(4, "\xFF\xFF\xFF\xFF"), kDBFBadTable},
        {"more records in the file than counted", patched(4, std::string("\x01\x00\x00\x00", 4)), kDBFBadTable},
        {"descriptors cut short", good.substr(0, 32 + 40), kDBFFieldsShort},
        {"header length 65535", patched(8, "\xFF\xFF"), kDBFBadTable},
        {"header length 65535 and no records", patched(4, std::string("\0\0\0\0\xFF\xFF", 6)).substr(0, 32 + 2 * 32 + 1),
         kDBFBadTable},
        {"header length past the end of a file of no records",
         patched(4, std::string("\0\0\0\0\x70\x00", 6)).substr(0, 32 + 2 * 32 + 1), kDBFBadTable},
        {"header length 32", patched(8, std::string("\x20\x00", 2)), kDBFBadTable},
        {"header length 0", patched(8, std::string("\x00\x00", 2)), kDBFBadTable},
        {"field reaching past the record", patched(32 + 16, "\x30"), kDBFBadTable},
        {"Visual FoxPro header below 328 bytes", [&] {
             // Stores a header length of 300 little-endian in bytes 8 and 9 (300 & 0xFF is 44, 300
             // >> 8 is 1), keeps the first 300 bytes and appends the file's last 15 bytes, the
             // 14-byte record and its end mark, so only the header's size falls under the 328 the
             // case names.
             std::string s = vfpBytes;
             s[8] = static_cast<char>(300 & 0xFF);
             s[9] = static_cast<char>(300 >> 8);
             return s.substr(0, 300) + vfpBytes.substr(vfpBytes.size() - 15);
         }(), kDBFBadVfpHeader},
        {"Visual FoxPro file shorter than its records", vfpBytes.substr(0, vfpBytes.size() - 5), kDBFVfpTooShort},
    };
    // All cases reuse one file name; missing.dbf is never written, so opening it must fail with
    // kDBFOpenFailed.
    for (const auto& c : cases) {
        WriteBytes(dir.file("bad.dbf"), c.bytes);
        EXPECT_EQ(OpenError(dir.file("bad.dbf")), c.error) << c.what;
    }
    EXPECT_EQ(OpenError(dir.file("missing.dbf")), kDBFOpenFailed);
}

TEST(DbfOpen, OpensTheMemoFileTheVersionCallsFor)
{
    TempDir dir;
    // A memo header of 8 bytes whose bytes 6 and 7 hold the block size big-endian; setting only
    // byte 7 to 64 gives 64, while all zeros give a block size of 0, which the cases refuse.
    std::string fptHeader(8, '\0');
    fptHeader[7] = 64; // block size 64, big-endian
    const struct {
        std::uint8_t version;
        std::uint8_t flags;
        const char* memoName; // nullptr: none written
        std::string memoBytes;
        int error;
    } cases[] = {
        {0x03, 0, nullptr, "", 0},
        {0x83, 0, nullptr, "", kDBFMemoOpenFailed},
        {0x83, 0, "t.dbt", std::string(4, '\0'), 0},
        {0xF5, 0, "t.fpt", fptHeader, 0},
        {0xF5, 0, "t.fpt", std::string(4, '\0'), kDBFMemoHeaderShort},
        {0xF5, 0, "t.fpt", std::string(8, '\0'), kDBFMemoBlockSize},
        {0x8B, 0, "T.DBT", std::string(22, '\0'), kDBFMemoBlockSize},
        {0x30, 0, nullptr, "", 0},
        {0x30, 2, nullptr, "", kDBFMemoOpenFailed},
        {0x30, 2, "t.FPT", fptHeader, 0},
    };
    for (const auto& c : cases) {
        // A folder per case, so a memo file written for one version cannot be found when the next
        // one opens. Version 0x03 needs no memo file; 0x83 and 0x8B look for one ending in .dbt,
        // 0xF5 for one ending in .fpt, and 0x30 for one only when the table flags are 2. Upper-
        // and mixed-case names are found: the T.DBT case fails on its block size, not on opening.
        TempDir caseDir;
        DbfSpec spec = TwoFieldTable({{1, 1}});
        spec.version = c.version;
        spec.tableFlags = c.flags;
        WriteDbf(caseDir.file("t.dbf"), spec);
        if (c.memoName)
            WriteBytes(caseDir.file(c.memoName), c.memoBytes);
        EXPECT_EQ(OpenError(caseDir.file("t.dbf")), c.error)
            << "version " << int(c.version) << " memo " << (c.memoName ? c.memoName : "none");
    }
}

TEST(DbfRead, ReadsNumericTextWithBlanksAsZero)
{
    TempDir dir;
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"   12.50", 12.5}, {"        ", 0.0}, {"      -7", -7.0}, {"   +3.5 ", 3.5},
        {"12.5    ", 12.5}, {"  1e3   ", 1000.0}, {"     5. ", 5.0}, {"    -.25", -0.25},
    };
    for (const auto& c : cases) {
        DbfSpec spec;
        spec.fields = {{"G1", 'N', 8, 2}};
        // The cell is text, so the writer puts these exact 8 bytes into the field, blanks
        // included.
        spec.rows = {{{std::string(c.text)}}};
        WriteDbf(dir.file("t.dbf"), spec);
        CDBFRecordset table;
        table.Open(dir.file("t.dbf"));
        EXPECT_DOUBLE_EQ(Number(table, "G1"), c.value) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(table.GetNumber("G1"), c.value) << '"' << c.text << '"';
    }
    // Zero bytes pad like blanks.
    EXPECT_EQ(ParseNumericField("  42\0\0\0\0", 8), 42.0);
    // The length is passed, so zero bytes inside the buffer are read; a field of only zero bytes
    // reads 0, as a blank one does.
    EXPECT_EQ(ParseNumericField("\0\0\0\0", 4), 0.0);
}

TEST(DbfRead, NumericTextThatIsNoNumberIsAnError)
{
    // Each damaged text stands in the second record of a table whose first
    // record is sound; reading it raises an error that names what is wrong.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"     1,5", "1,5"},      // a comma is no decimal point here
        {"9   2   ", "9   2"},    // inner blanks
        {"   abc  ", "abc"},
        {"********", "********"}, // a number that did not fit its field
        {"  12.5mm", "12.5mm"},
        {"     nan", "nan"},
        {"     inf", "inf"},
        {"    0x1A", "0x1A"},
        {"   1.2.3", "1.2.3"},
        {"    --5 ", "--5"},
        {"    +-5 ", "+-5"},
        {"       -", "-"},
        {"   1\0 9 ", "1? 9"},    // a zero byte inside the number
        {"  5\x01    ", "5?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TempDir dir;
        DbfSpec spec;
        spec.fields = {{"G1", 'N', 8, 2}, {"G2", 'N', 8, 2}};
        // std::string(c.text, 8) keeps all 8 bytes, an embedded zero byte too, where the const
        // char* form would stop at it. The shown text trims outer blanks, keeps inner ones and
        // replaces unprintable bytes with "?".
        spec.rows = {{{1.0, 2.0}}, {{std::string(c.text, 8), 3.0}}};
        WriteDbf(dir.file("t.dbf"), spec);
        EXPECT_FALSE(ParseNumericField(c.text, 8).has_value());

        CDBFRecordset table;
        table.Open(dir.file("t.dbf"));
        EXPECT_DOUBLE_EQ(table.GetNumber("G1"), 1.0);
        // Index 1 is the second record; the message counts records from 1, so it names record 2.
        table.MoveTo(1);
        EXPECT_DOUBLE_EQ(table.GetNumber("G2"), 3.0) << "the sound field of the record reads";
        // Reading through GetFieldValue and through GetNumber must both raise kDBFBadNumber with
        // the same message.
        for (const bool raw : {false, true}) {
            try {
                DBFValue value;
                if (raw)
                    table.GetFieldValue("G1", value);
                else
                    table.GetNumber("G1");
                ADD_FAILURE() << "no error";
            } catch (const CDBFException& e) {
                EXPECT_EQ(e.Number(), kDBFBadNumber);
                EXPECT_EQ(e.Message(), "Field G1 of record 2 in " + dir.file("t.dbf") + " holds \"" + c.shown
                                           + "\", which is not a number.");
            }
        }
        // Nothing of the kind is written into a numeric field either.
        table.Edit();
        // A numeric field refuses text that does not parse and takes text that does.
        EXPECT_FALSE(table.SetFieldValue("G2", std::string(c.text, 8)));
        EXPECT_TRUE(table.SetFieldValue("G2", std::string("  7.5")));
    }
}

// A character field converts when its text is a number and throws when it is not; a logical field
// reads 1 for "T" and 0 for "?".
TEST(DbfRead, TextFieldsAreReadAsNumbersOnlyWhenTheyHoldOne)
{
    TempDir dir;
    DbfSpec spec;
    spec.fields = {{"G1", 'C', 8, 0}, {"OK", 'L', 1, 0}};
    spec.rows = {{{std::string(" 250.5"), std::string("T")}}, {{std::string("250,5"), std::string("?")}}};
    WriteDbf(dir.file("t.dbf"), spec);
    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    EXPECT_DOUBLE_EQ(table.GetNumber("G1"), 250.5);
    EXPECT_DOUBLE_EQ(table.GetNumber("OK"), 1.0);
    table.MoveTo(1);
    EXPECT_DOUBLE_EQ(table.GetNumber("OK"), 0.0) << "a logical field that is neither true nor false";
    EXPECT_THROW(table.GetNumber("G1"), CDBFException);
}

TEST(DbfRead, DeletedRecordsAreStillReadAndCounted)
{
    TempDir dir;
    DbfSpec spec = TwoFieldTable({{1.5, 1}, {2.5, 2}, {3.5, 3}});
    spec.rows[1].deleted = true;
    WriteDbf(dir.file("t.dbf"), spec);

    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    ASSERT_EQ(table.GetRecordCount(), 3);
    // Open leaves the table on record 0, so a deleted record is reached only by moving to it; its
    // flag is set but its fields read as written.
    EXPECT_EQ(table.GetCurrentIndex(), 0); // open moves to the first record
    table.MoveTo(1);
    EXPECT_TRUE(table.IsDeleted());
    EXPECT_DOUBLE_EQ(Number(table, "G1"), 2.5);
    EXPECT_DOUBLE_EQ(Number(table, "COUNT"), 2);
}

// Names are matched case-sensitively, with no trimming and no prefix matching: "G1 ", "g1" and "G"
// all fail for reading, writing and HasField alike.
TEST(DbfRead, FieldNamesMatchExactly)
{
    TempDir dir;
    WriteDbf(dir.file("t.dbf"), TwoFieldTable({{1.5, 1}}));
    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    DBFValue value;
    EXPECT_TRUE(table.GetFieldValue("G1", value));
    for (const char* name : {"g1", "G1 ", "Count", "G"}) {
        EXPECT_FALSE(table.HasField(name)) << name;
        EXPECT_FALSE(table.GetFieldValue(name, value)) << name;
        EXPECT_FALSE(table.SetFieldValue(name, 1.0)) << name;
    }
}

TEST(DbfRead, FieldOffsetsFollowTheFormat)
{
    TempDir dir;
    // A character field longer than 255 bytes keeps its length in the length
    // and decimal-count bytes; the numeric field after it starts behind it.
    DbfSpec wide;
    // A length of 300 does not fit one byte; G1 then starts at record byte 1 + 300 = 301.
    wide.fields = {{"NAME", 'C', 300, 0}, {"G1", 'N', 6, 1}};
    wide.rows = {{{std::string("board"), 42.5}}};
    WriteDbf(dir.file("wide.dbf"), wide);
    {
        CDBFRecordset table;
        table.Open(dir.file("wide.dbf"));
        EXPECT_DOUBLE_EQ(Number(table, "G1"), 42.5);
        DBFValue name;
        ASSERT_TRUE(table.GetFieldValue("NAME", name));
        EXPECT_EQ(std::get<std::string>(name), "board");
    }
    // Visual FoxPro keeps each field's offset in its descriptor.
    DbfSpec vfp;
    vfp.version = 0x30;
    vfp.fields = {{"G1", 'N', 6, 1}, {"G2", 'N', 6, 1}};
    // G2 takes record bytes 1 to 6 and G1 bytes 7 to 12, the reverse of descriptor order, so
    // reading the right values shows the offsets come from the descriptors and not from summing
    // lengths. The cells are text so the bytes land as written.
    vfp.vfpOffsets = {7, 1};
    vfp.rows = {{{std::string("  11.5"), std::string("  22.5")}}};
    std::string bytes = MakeDbf(vfp);
    WriteBytes(dir.file("vfp.dbf"), bytes);
    CDBFRecordset table;
    table.Open(dir.file("vfp.dbf"));
    // The writer placed G1's text at offset 7 and G2's at 1.
    EXPECT_DOUBLE_EQ(Number(table, "G1"), 11.5);
    EXPECT_DOUBLE_EQ(Number(table, "G2"), 22.5);
}

TEST(DbfRead, RecordPastTheEndIsAnError)
{
    TempDir dir;
    DbfSpec spec = TwoFieldTable({{1.5, 1}, {2.5, 2}});
    spec.endOfFileMark = false;
    std::string bytes = MakeDbf(spec);
    WriteBytes(dir.file("t.dbf"), bytes);
    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    try {
        // The table has records 0 and 1 only.
        table.MoveTo(2);
        FAIL() << "no error";
    } catch (const CDBFException& e) {
        EXPECT_EQ(e.Number(), kDBFRecordPastEnd);
    }
    table.Close();

    // A file cut inside its last record opens (only a file too long is
    // refused) and fails when that record is read.
    WriteBytes(dir.file("cut.dbf"), bytes.substr(0, bytes.size() - 3));
    // Three bytes short, the file keeps 11 of the second record's 14 bytes and no end mark, so
    // record 0 reads and record 1 fails.
    table.Open(dir.file("cut.dbf"));
    table.MoveTo(0);
    EXPECT_THROW(table.MoveTo(1), CDBFException);
}

TEST(DbfWrite, NumbersAreRightAlignedWithTheFieldsDecimals)
{
    const struct {
        double value;
        int width;
        int decimals;
        const char* text;
    } cases[] = {
        {12.5, 8, 2, "   12.50"},
        {-3, 5, 0, "   -3"},
        {0, 4, 1, " 0.0"},
        {-1, 10, 2, "     -1.00"},
        {-0.001, 6, 2, "  0.00"},
        {2.5, 1, 0, "2"},             // round half to even, as printf does
        {123456.78, 8, 2, "123456.8"}, // too wide: fewer decimals
        {1e9, 5, 0, "*****"},          // does not fit at all
    };
    // -0.001 rounds to 0.00 and loses its sign; 123456.78 with 2 decimals needs 9 characters, one
    // more than the width, so a decimal is dropped; 1e9 needs 10 digits against a width of 5 and
    // fills the field with "*".
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumericField(c.value, c.width, c.decimals), c.text) << c.value;

    TempDir dir;
    WriteDbf(dir.file("t.dbf"), TwoFieldTable({{1, 1}}));
    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    table.Edit();
    ASSERT_TRUE(table.SetFieldValue("G1", 12.5));
    table.Update();
    table.Close();
    const std::string bytes = ReadBytes(dir.file("t.dbf"));
    // 97 is where the first record begins; one more skips its deletion byte to reach G1.
    const std::size_t record = 32 + 2 * 32 + 1;
    EXPECT_EQ(bytes.substr(record + 1, 8), "   12.50");
}

TEST(DbfWrite, AppendWritesTheRecordWithoutEndOfFileMark)
{
    for (const bool hadMark : {false, true}) {
        TempDir dir;
        DbfSpec spec = TwoFieldTable({});
        spec.endOfFileMark = hadMark;
        const std::string before = MakeDbf(spec);
        WriteBytes(dir.file("t.dbf"), before);

        CDBFRecordset table;
        table.Open(dir.file("t.dbf"));
        table.AddNew();
        ASSERT_TRUE(table.SetFieldValue("COUNT", 7.0));
        table.Update();
        EXPECT_EQ(table.GetRecordCount(), 1);
        EXPECT_EQ(table.GetCurrentIndex(), 0);
        table.Close();

        const std::string after = ReadBytes(dir.file("t.dbf"));
        const std::size_t headerLength = 32 + 2 * 32 + 1;
        // The file ends exactly after the one 14-byte record, whether or not the table had an end
        // mark before.
        ASSERT_EQ(after.size(), headerLength + 14) << "end-of-file mark before: " << hadMark;
        EXPECT_EQ(CountInHeader(after), 1u);
        // Appending leaves header bytes 1 to 3 as they were.
        EXPECT_EQ(after.substr(1, 3), before.substr(1, 3)) << "date of last update";
        // Blank record: deletion flag blank, numbers 0 with their decimals.
        EXPECT_EQ(after.substr(headerLength), "     0.00    7");
    }
}

// The second opening saw one record when it opened, yet its append must land after the record the
// first opening added and not over it: COUNT must read 1, 2, 3.
TEST(DbfWrite, UpdateCountsRecordsAppendedByAnotherOpening)
{
    TempDir dir;
    WriteDbf(dir.file("t.dbf"), TwoFieldTable({{1, 1}}));
    CDBFRecordset first;
    CDBFRecordset second;
    first.Open(dir.file("t.dbf"));
    second.Open(dir.file("t.dbf"));
    for (CDBFRecordset* table : {&first, &second}) {
        table->AddNew();
        table->SetFieldValue("COUNT", table == &first ? 2.0 : 3.0);
        table->Update();
    }
    first.Close();
    second.Close();

    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    ASSERT_EQ(table.GetRecordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        table.MoveTo(i);
        EXPECT_DOUBLE_EQ(Number(table, "COUNT"), i + 1);
    }
}

TEST(DbfWrite, DeleteMarksTheRecordAndKeepsIt)
{
    TempDir dir;
    WriteDbf(dir.file("t.dbf"), TwoFieldTable({{1, 1}, {2, 2}}));
    {
        CDBFRecordset table;
        table.Open(dir.file("t.dbf"));
        table.MoveTo(1);
        // The table goes out of scope before the bytes are read back, so the file is read only
        // after it is destroyed.
        table.Delete();
    }
    const std::string bytes = ReadBytes(dir.file("t.dbf"));
    const std::size_t headerLength = 32 + 2 * 32 + 1;
    // The first record's deletion byte at 97 stays blank, the second's at 97 + 14 = 111 holds "*",
    // and the header still counts 2 records.
    EXPECT_EQ(bytes[headerLength], ' ');
    EXPECT_EQ(bytes[headerLength + 14], '*');
    EXPECT_EQ(CountInHeader(bytes), 2u);

    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    table.MoveTo(1);
    EXPECT_TRUE(table.IsDeleted());
    table.Undelete();
    // Moving away and back makes IsDeleted read record 1 again after Undelete.
    table.MoveTo(0);
    table.MoveTo(1);
    EXPECT_FALSE(table.IsDeleted());
    EXPECT_DOUBLE_EQ(Number(table, "COUNT"), 2);
}

TEST(DbfWrite, OtherFieldTypesRoundTrip)
{
    TempDir dir;
    DbfSpec spec;
    // Character, logical, date, integer, B and Y fields, each written by SetFieldValue and read
    // back after the table is reopened.
    spec.fields = {{"NAME", 'C', 6, 0}, {"OK", 'L', 1, 0}, {"DAY", 'D', 8, 0}, {"N", 'I', 4, 0},
                   {"B", 'B', 8, 2},    {"Y", 'Y', 8, 4}};
    WriteDbf(dir.file("t.dbf"), spec);
    {
        CDBFRecordset table;
        table.Open(dir.file("t.dbf"));
        table.AddNew();
        EXPECT_TRUE(table.SetFieldValue("NAME", std::string("chipboard")));
        EXPECT_TRUE(table.SetFieldValue("OK", true));
        EXPECT_TRUE(table.SetFieldValue("DAY", std::string("20240517")));
        EXPECT_TRUE(table.SetFieldValue("N", -42.0));
        EXPECT_TRUE(table.SetFieldValue("B", 2.25));
        EXPECT_TRUE(table.SetFieldValue("Y", 12.3456));
        table.Update();
    }
    CDBFRecordset table;
    table.Open(dir.file("t.dbf"));
    DBFValue v;
    ASSERT_TRUE(table.GetFieldValue("NAME", v));
    // The 9-character text is cut to the field's 6 bytes.
    EXPECT_EQ(std::get<std::string>(v), "chipbo");
    ASSERT_TRUE(table.GetFieldValue("OK", v));
    EXPECT_EQ(std::get<bool>(v), true);
    ASSERT_TRUE(table.GetFieldValue("DAY", v));
    EXPECT_EQ(std::get<std::string>(v), "20240517");
    // The I, B and Y fields are read back as doubles by Number, not as text.
    EXPECT_DOUBLE_EQ(Number(table, "N"), -42);
    EXPECT_DOUBLE_EQ(Number(table, "B"), 2.25);
    EXPECT_DOUBLE_EQ(Number(table, "Y"), 12.3456);
}

} // namespace
} // namespace cut::test
