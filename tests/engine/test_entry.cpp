// The library entry: the data directory from the registry, the settings file,
// the input tables and the result table, end to end through start_sarnelo.

#include "cut.h"
#include "cut_engine.h"
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cut::test {
namespace {

// The files as the main program names them.
struct FileNames {
    // Default file names that WriteInputs uses; a test can swap in another name for one file, so
    // the engine looks for a file that does not exist.
    std::string settings = "Cut.ini";
    std::string details = "DETAILS.DBF";
    std::string materials = "materials.dbf";
    std::string result = "CUT_RES.DBF";
};

// Columns are G1 G2 COUNT NBDET VID, giving 2 + 3 + 1 = 6 instances; a nonzero VID lets a part
// turn.
const std::vector<std::vector<double>> kDetails = {
    {600, 400, 2, 101, 1},
    {300, 200, 3, 102, 0},
    {800, 150, 1, 103, 1},
};
// The same three kinds as kDetails, as the result check expects them: id, length, width and
// whether the part may turn.
const std::vector<PartKind> kKinds = {{101, 600, 400, true}, {102, 300, 200, false}, {103, 800, 150, true}};
// Columns G1 G2 COUNT NBLST: one row with a count of 2, which kSheets lists as sheets numbered 1
// and 2 with the key 501.
const std::vector<std::vector<double>> kMaterials = {{2000, 1000, 2, 501}};
const std::vector<CutSheet> kSheets = {{2000, 1000, 501, 1}, {2000, 1000, 501, 2}};
// The first number is the trim and the second the kerf, as the ResultIsValid calls pass 10 and
// 4.5; the third sets both the population and the generation count.
const char* const kSettings = "10.0\n4.5\n10.0\n0.5\n";

// Each test gets a fresh root holding a data and a cwd folder, runs with cwd as the working folder
// and seed 7, and points SARNELO_REGISTRY at root/registry.ini.
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root.file("data"));
        std::filesystem::create_directories(root.file("cwd"));
        // The old folder is saved before the change so TearDown can return to it; otherwise later
        // tests would run inside a removed temporary folder.
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(root.file("cwd"));
        // The engine seeds from this value on each run, so layouts and random draws repeat;
        // SettingsFileSetsTrimKerfAndTheSearchSize replays them from 7.
        SetFixedSeed(7);
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_oldCwd);
        SetFixedSeed(std::nullopt);
    }

    // The trailing separator matters: WriteInputs and the registry value treat this as a folder
    // prefix, while a value without it is a plain name prefix.
    std::string dataDir() const { return root.file("data/"); }
    std::string cwdDir() const { return root.file("cwd/"); }

    void WriteRegistry(const std::string& value)
    {
        WriteBytes(root.file("registry.ini"),
                   "; written by the main program\r\n[HKEY_CLASSES_ROOT\\Sarnelo_data]\r\nSarnelo_data=" + value
                       + "\r\n");
    }

    // PREFIX is the folder, or any plain prefix, the files are written with.
    void WriteInputs(const std::string& prefix, const std::string& settings = kSettings,
                     const DbfSpec& details = DetailsTable(kDetails),
                     const DbfSpec& materials = MaterialsTable(kMaterials), const DbfSpec& result = ResultTable(),
                     const FileNames& names = {})
    {
        // Names are appended to the prefix as plain strings, so the prefix root/data gives
        // root/dataCut.ini rather than a file inside the folder.
        WriteBytes(prefix + names.settings, settings);
        WriteDbf(prefix + names.details, details);
        WriteDbf(prefix + names.materials, materials);
        WriteDbf(prefix + names.result, result);
    }

    // With kSettings, the six instances from kDetails must be ordered by area: 600x400 = 240000
    // twice, then 800x150 = 120000, then 300x200 = 60000 three times.
    static void ExpectStandardResult(const std::vector<ResultRow>& rows)
    {
        // One row per part instance, largest area first.
        std::vector<int> ids;
        for (const ResultRow& r : rows)
            ids.push_back(r.nbdet);
        EXPECT_EQ(ids, (std::vector<int>{101, 101, 103, 102, 102, 102}));
        // Checks the rows against both sheets with trim 10 and kerf 4.5 from kSettings, to a
        // tolerance of 0.011.
        EXPECT_TRUE(ResultIsValid(kSheets, kKinds, rows, 10, 4.5, 0.011));
        for (const ResultRow& r : rows)
            EXPECT_NE(r.num, 0) << "everything fits on two sheets";
    }

    TempDir root;
    // Declared after root, so root is built first and its path can be used here; the variable is
    // restored when the fixture is destroyed.
    ScopedEnv registry{"SARNELO_REGISTRY", root.file("registry.ini")};
    // Collects every message box the engine shows during the test.
    MessageCatcher catcher;

private:
    std::filesystem::path m_oldCwd;
};

TEST_F(EntryTest, TakesAllFilesFromTheRegistryDirectory)
{
    WriteRegistry(dataDir());
    WriteInputs(dataDir());
    // The same inputs in the working folder catch any read or write that goes there instead of to
    // the registry folder.
    WriteInputs(cwdDir()); // must not be touched

    EXPECT_TRUE(start_sarnelo());
    EXPECT_TRUE(catcher.messages().empty());
    ExpectStandardResult(ReadResultTable(dataDir() + "CUT_RES.DBF"));
    EXPECT_TRUE(ReadResultTable(cwdDir() + "CUT_RES.DBF").empty());
    // The engine that Engine() returns keeps the paths it used after the run ends.
    EXPECT_EQ(Engine().detailsPath, dataDir() + "DETAILS.DBF");
    EXPECT_EQ(Engine().materialsPath, dataDir() + "materials.dbf");

    // The settings are back at their defaults after the run.
    EXPECT_EQ(Engine().kerf, 0);
    // Trim, kerf, the search size and the result path are reset after each run, so one call's
    // settings cannot carry into the next.
    EXPECT_EQ(Engine().trim, 0);
    EXPECT_EQ(Engine().generations, 10);
    EXPECT_EQ(Engine().populationSize, 10);
    EXPECT_EQ(Engine().resultPath, "cut_res.dbf");
}

// A registry value without a trailing separator is joined to the file names as text, so "…/data"
// looks for "…/dataCut.ini".
TEST_F(EntryTest, RegistryValueWithoutSeparatorIsAPlainPrefix)
{
    WriteRegistry(root.path() + "data");

    // No "datacut.ini" beside the folder: the current folder and bare names.
    WriteInputs(dataDir());
    // Only the working folder's copy can be used here, because no prefixed settings file exists
    // yet.
    WriteInputs(cwdDir());
    EXPECT_TRUE(start_sarnelo());
    ExpectStandardResult(ReadResultTable(cwdDir() + "CUT_RES.DBF"));
    EXPECT_TRUE(ReadResultTable(dataDir() + "CUT_RES.DBF").empty());
    // Bare names show the run fell back to the working folder and did not use the prefix.
    EXPECT_EQ(Engine().detailsPath, "DETAILS.DBF");

    // Files whose names carry the prefix are the ones taken.
    WriteInputs(root.path() + "data");
    WriteInputs(cwdDir());
    EXPECT_TRUE(start_sarnelo());
    ExpectStandardResult(ReadResultTable(root.path() + "dataCUT_RES.DBF"));
    EXPECT_TRUE(ReadResultTable(cwdDir() + "CUT_RES.DBF").empty());
    EXPECT_TRUE(catcher.messages().empty());
}

// The settings file is written under another name, so Cut.ini is missing in the registry folder:
// the entry returns false, shows nothing and leaves the result table untouched.
TEST_F(EntryTest, WithoutSettingsFileTheEntryFailsSilently)
{
    WriteRegistry(dataDir());
    WriteInputs(dataDir(), kSettings, DetailsTable(kDetails), MaterialsTable(kMaterials), ResultTable(),
                FileNames{"other.ini"});
    EXPECT_FALSE(start_sarnelo());
    EXPECT_TRUE(catcher.messages().empty());
    EXPECT_TRUE(ReadResultTable(dataDir() + "CUT_RES.DBF").empty());
}

TEST_F(EntryTest, ExpandsEnvironmentReferencesInTheRegistryValue)
{
    std::string top = root.path();
    // Drops root.path()'s trailing separator so each expanded value, such as root + "/data/",
    // gives the data folder.
    top.pop_back();
    const ScopedEnv env("SARNELO_ENGINE_TEST_ROOT", top);
    // Expands all three reference forms: %NAME%, $NAME and ${NAME}.
    for (const char* value : {"%SARNELO_ENGINE_TEST_ROOT%/data/", "$SARNELO_ENGINE_TEST_ROOT/data/",
                              "${SARNELO_ENGINE_TEST_ROOT}/data/"}) {
        WriteRegistry(value);
        // Rewriting the inputs also resets the result table, so each run is checked only against
        // its own rows.
        WriteInputs(dataDir());
        EXPECT_TRUE(start_sarnelo()) << value;
        ExpectStandardResult(ReadResultTable(dataDir() + "CUT_RES.DBF"));
    }
    EXPECT_TRUE(catcher.messages().empty());
}

// A missing file or key shows one message; the third case finds the key despite its different
// letter case and shows nothing when only the value is missing.
TEST_F(EntryTest, RegistryKeyOrValueMissingFallsBackToTheCurrentFolder)
{
    const struct {
        const char* what;
        const char* registry; // nullptr: no registry file
        bool reported;
    } cases[] = {
        {"no registry file", nullptr, true},
        {"no such key", "[HKEY_CLASSES_ROOT\\Other]\nSarnelo_data=/x/\n", true},
        {"no such value", "[hkey_classes_root\\SARNELO_DATA]\nOther=/x/\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes any registry left by the previous case; removing a file that does not exist is
        // not an error.
        std::filesystem::remove(root.file("registry.ini"));
        if (c.registry)
            WriteBytes(root.file("registry.ini"), c.registry);
        WriteInputs(cwdDir());
        catcher.clear();
        EXPECT_TRUE(start_sarnelo());
        ExpectStandardResult(ReadResultTable(cwdDir() + "CUT_RES.DBF"));
        if (c.reported) {
            ASSERT_EQ(catcher.messages().size(), 1u);
            // In this message the text is "Error" and the caption is the path complaint; the table
            // errors below use the reverse.
            EXPECT_EQ(catcher.messages()[0], (MessageCatcher::Message{"Error", "Bad registry path"}));
        } else {
            EXPECT_TRUE(catcher.messages().empty());
        }
    }
}

// The third number is read with C prefixes: 010 is octal 8 and 0x3 is 3; anything below 1 gives
// one chromosome, and an unreadable count gives the default of 10.
TEST_F(EntryTest, SettingsFileSetsTrimKerfAndTheSearchSize)
{
    WriteRegistry(dataDir());
    const struct {
        const char* settings;
        int population;
        int generations;
    } cases[] = {
        {"5.0\n4.0\n10.0\n0.25\n", 10, 10},
        {"5.0 4.0 010", 8, 8},
        {"5 4 0x3", 3, 3},
        {"5 4 0", 1, 1},   // below 1: one chromosome
        {"5 4 -7", 1, 1},
        {"5 4", 10, 10},   // count not readable: default
    };
    // Instances: one 190x90 part and two 50x30 parts, so n = 3; the sheet row 200x100 with count 2
    // becomes sheets 1 and 2, key 9.
    const std::vector<std::vector<double>> details = {{190, 90, 1, 1, 0}, {50, 30, 2, 2, 0}};
    const std::vector<CutSheet> sheets = {{200, 100, 9, 1}, {200, 100, 9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteInputs(dataDir(), c.settings, DetailsTable(details), MaterialsTable({{200, 100, 2, 9}}));
        ASSERT_TRUE(start_sarnelo());
        const std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
        ASSERT_EQ(rows.size(), 3u);
        // The first part is the sheet less twice the trim of 5.
        EXPECT_EQ(rows[0].nbdet, 1);
        // With trim 5, the usable area of a 200x100 sheet is exactly 190x90, so part 1 fills it
        // from (5, 5).
        EXPECT_EQ(rows[0].x, 5);
        EXPECT_EQ(rows[0].y, 5);
        EXPECT_TRUE(ResultIsValid(sheets, {{1, 190, 90, false}, {2, 50, 30, false}}, rows, 5, 4, 0.011));

        EXPECT_EQ(Engine().population.size(), static_cast<std::size_t>(c.population));
        // Every generation draws one number per crossover and per mutation.
        const int n = 3;
        const int size = c.population;
        int perGeneration = 0;
        // Counts the crossovers: pairs start at even k below size/2, so size 8 gives k = 0 and 2.
        for (int k = 0; k < size / 2; k += 2)
            ++perGeneration;
        // Counts the mutations, indices size/2 through 3*size/4 - 1; integer division makes this 0
        // for size 1 and 2 for size 8.
        perGeneration += std::max(0, 3 * size / 4 - size / 2);
        CRandom expected;
        expected.Seed(7);
        for (int i = 0; i < size * 2 * n + c.generations * perGeneration; ++i)
            expected.Next();
        // After the run, the engine's next number must match the next one from a generator
        // replayed by that count.
        EXPECT_EQ(Engine().random.Next(), expected.Next());
    }
}

TEST_F(EntryTest, RowsYieldTheirCountsAndDeletedRowsAreRead)
{
    WriteRegistry(dataDir());
    // COUNT values 2.9, 0, 1 and -1: 2.9 yields two instances of part 1, 0 and -1 yield none, and
    // part 3 is in a deleted row but still yields one.
    DbfSpec details = DetailsTable({{100, 50, 2.9, 1, 0}, {100, 50, 0, 2, 0}, {100, 50, 1, 3, 0}, {100, 50, -1, 4, 0}});
    // One decimal place keeps 2.9 in the cell as written.
    details.fields[2].decimals = 1; // COUNT 2.9 as written
    details.rows[2].deleted = true;
    // The first sheet takes nothing; the second row, marked deleted, takes all.
    DbfSpec materials = MaterialsTable({{50, 50, 1, 7}, {1000, 1000, 1, 8}});
    // Parts of 100x50 cannot go on the 50x50 sheet, so every part must land on the deleted
    // 1000x1000 row, sheet number 2.
    materials.rows[1].deleted = true;
    // Settings: trim 0, kerf 0, a population and generation count of 4.
    WriteInputs(dataDir(), "0\n0\n4\n", details, materials);

    ASSERT_TRUE(start_sarnelo());
    const std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].nbdet, 1);
    EXPECT_EQ(rows[1].nbdet, 1);
    EXPECT_EQ(rows[2].nbdet, 3);
    for (const ResultRow& r : rows) {
        EXPECT_EQ(r.num, 2);
        EXPECT_EQ(r.nblst, 8);
    }
    EXPECT_TRUE(ResultIsValid({{50, 50, 7, 1}, {1000, 1000, 8, 2}}, {{1, 100, 50, false}, {3, 100, 50, false}},
                              rows, 0, 0, 0.011));
}

TEST_F(EntryTest, OnlyPartsWithTurningAllowedAreTurned)
{
    WriteRegistry(dataDir());
    // Both parts fit only turned; any VID but 0 allows it.
    WriteInputs(dataDir(), kSettings, DetailsTable({{400, 800, 1, 1, 0}, {400, 800, 1, 2, 2}}),
                MaterialsTable({{1000, 500, 1, 9}}));
    ASSERT_TRUE(start_sarnelo());
    const std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nbdet, 1);
    // An unplaced part is written with NUM and NBLST of 0, X and Y of -1 and VID of 0.
    EXPECT_EQ(rows[0].num, 0);
    EXPECT_EQ(rows[0].nblst, 0);
    EXPECT_EQ(rows[0].x, -1);
    EXPECT_EQ(rows[0].y, -1);
    EXPECT_EQ(rows[0].vid, 0);
    EXPECT_EQ(rows[1].nbdet, 2);
    EXPECT_EQ(rows[1].num, 1);
    // VID 1 in the result marks the turned part.
    EXPECT_EQ(rows[1].vid, 1);
    EXPECT_TRUE(ResultIsValid({{1000, 500, 9, 1}}, {{1, 400, 800, false}, {2, 400, 800, true}}, rows, 10, 4.5,
                              0.011));
}

TEST_F(EntryTest, ResultTableKeepsItsFirstRecordAndMarksTheOthersDeleted)
{
    WriteRegistry(dataDir());
    // Three old records, of which only the first must keep its bytes.
    const DbfSpec result = ResultTable({{1, 1, 1, 1, 1, 0}, {2, 2, 2, 2, 2, 0}, {3, 3, 3, 3, 3, 1}});
    WriteInputs(dataDir(), kSettings, DetailsTable(kDetails), MaterialsTable(kMaterials), result);
    const std::string before = ReadBytes(dataDir() + "CUT_RES.DBF");

    ASSERT_TRUE(start_sarnelo());
    const std::string after = ReadBytes(dataDir() + "CUT_RES.DBF");
    // A dBASE header is 32 bytes, plus 32 per field for six fields, plus one terminator byte; each
    // record is one deletion byte plus the widths of the six fields.
    const std::size_t headerLength = 32 + 6 * 32 + 1;
    const std::size_t recordLength = 1 + 10 + 10 + 5 + 10 + 10 + 1;
    EXPECT_EQ(after.substr(headerLength, recordLength), before.substr(headerLength, recordLength));

    std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
    ASSERT_EQ(rows.size(), 3u + 6u);
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_TRUE(rows[2].deleted);
    // A deleted record keeps its data; only its flag changes.
    EXPECT_EQ(rows[2].nbdet, 3);
    // The six new rows follow the old ones and must match a fresh run.
    rows.erase(rows.begin(), rows.begin() + 3);
    for (const ResultRow& r : rows)
        EXPECT_FALSE(r.deleted);
    ExpectStandardResult(rows);
}

TEST_F(EntryTest, RunWithoutSheetsWritesEveryPartUnplaced)
{
    WriteRegistry(dataDir());
    // An empty sheets table is not an error: all six instances are written as unplaced.
    WriteInputs(dataDir(), kSettings, DetailsTable(kDetails), MaterialsTable({}));
    ASSERT_TRUE(start_sarnelo());
    const std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
    ASSERT_EQ(rows.size(), 6u);
    for (const ResultRow& r : rows) {
        EXPECT_EQ(r.nblst, 0);
        EXPECT_EQ(r.num, 0);
        EXPECT_EQ(r.x, -1);
        EXPECT_EQ(r.y, -1);
        EXPECT_EQ(r.vid, 0);
    }
    EXPECT_TRUE(catcher.messages().empty());
}

TEST_F(EntryTest, SuccessiveCallsGiveTheSameLayoutForTheSameSeed)
{
    WriteRegistry(dataDir());
    WriteInputs(dataDir());
    ASSERT_TRUE(start_sarnelo());
    ASSERT_TRUE(start_sarnelo());
    const std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
    // Each run appends six rows and marks earlier rows, other than the first record, as deleted;
    // the second run then matches the first, since both start from seed 7.
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i].nbdet, rows[6 + i].nbdet);
        EXPECT_EQ(rows[i].num, rows[6 + i].num);
        EXPECT_EQ(rows[i].x, rows[6 + i].x);
        EXPECT_EQ(rows[i].y, rows[6 + i].y);
        EXPECT_EQ(rows[i].vid, rows[6 + i].vid);
        EXPECT_EQ(rows[6 + i].deleted, false);
        EXPECT_EQ(rows[i].deleted, i > 0);
    }
}

TEST_F(EntryTest, TableFailuresAreShownAndTheEntryFails)
{
    WriteRegistry(dataDir());
    DbfSpec noVid = DetailsTable({{100, 50, 1, 1}});
    // Drops the last field, VID, so the table lacks a column the engine requires.
    noVid.fields.pop_back();
    DbfSpec resultWithoutY = ResultTable();
    // Field index 4 is Y among the result table's six fields.
    resultWithoutY.fields.erase(resultWithoutY.fields.begin() + 4);

    const struct {
        const char* what;
        const char* file;     // the file broken
        std::string contents; // empty: the file is removed
        std::string message;
    } cases[] = {
        {"parts table missing", "DETAILS.DBF", "", "Error number 0x00000BBA."},
        {"sheets table not a table", "materials.dbf", "short", "Error number 0x00000BBC."},
        {"parts table without VID", "DETAILS.DBF", MakeDbf(noVid),
         "Field VID is missing in " + dataDir() + "DETAILS.DBF."},
        {"result table missing", "CUT_RES.DBF", "", "Error number 0x00000BBA."},
        {"result table not a table", "CUT_RES.DBF", std::string(40, '\xFF'), "Error number 0x00000BBE."},
        {"result table without Y", "CUT_RES.DBF", MakeDbf(resultWithoutY),
         "Field Y is missing in " + dataDir() + "CUT_RES.DBF."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a complete set of inputs and then breaks one file.
        WriteInputs(dataDir());
        if (c.contents.empty())
            std::filesystem::remove(dataDir() + c.file);
        else
            WriteBytes(dataDir() + c.file, c.contents);
        catcher.clear();
        EXPECT_FALSE(start_sarnelo());
        ASSERT_EQ(catcher.messages().size(), 1u);
        EXPECT_EQ(catcher.messages()[0], (MessageCatcher::Message{c.message, "Error"}));
        // When an input table fails, the result table stays as written; in the result table cases
        // it is the broken file, so it is not read.
        if (std::string(c.file) != "CUT_RES.DBF") {
            EXPECT_TRUE(ReadResultTable(dataDir() + "CUT_RES.DBF").empty());
        }
        // The result path is reset even when the run fails.
        EXPECT_EQ(Engine().resultPath, "cut_res.dbf");
    }
}

TEST_F(EntryTest, DamagedNumbersStopTheRunWithAMessage)
{
    WriteRegistry(dataDir());
    const std::string details = dataDir() + "DETAILS.DBF";
    const std::string materials = dataDir() + "materials.dbf";
    DbfSpec longHeader = DetailsTable(kDetails);
    std::string longHeaderBytes = MakeDbf(longHeader);
    // Bytes 8 and 9 of a dBASE header hold the header length; setting them to 0xFFFF points beyond
    // the file's end.
    longHeaderBytes[8] = '\xFF';
    longHeaderBytes[9] = '\xFF';

    const struct {
        const char* what;
        bool inDetails; // else in the sheets table
        int row;        // 0-based
        // Zero-based index of the cell replaced: in details G1 G2 COUNT NBDET VID, in sheets G1 G2
        // COUNT NBLST.
        int column;     // G1 G2 COUNT NBDET VID / G1 G2 COUNT NBLST
        DbfCell cell;
        std::string message;
    } cases[] = {
        {"a decimal comma", true, 1, 0, std::string("1,5"),
         "Field G1 of record 2 in " + details + " holds \"1,5\", which is not a number."},
        {"digits apart", true, 0, 2, std::string("9   2"),
         "Field COUNT of record 1 in " + details + " holds \"9   2\", which is not a number."},
        {"letters for a key", true, 2, 3, std::string("A12"),
         "Field NBDET of record 3 in " + details + " holds \"A12\", which is not a number."},
        {"a turning flag overflowed", true, 0, 4, std::string("*"),
         "Field VID of record 1 in " + details + " holds \"*\", which is not a number."},
        {"a negative part length", true, 1, 0, -300.0,
         "Field G1 of record 2 in " + details + " holds -300, which is not a positive size."},
        {"a part width of 0", true, 2, 1, 0.0,
         "Field G2 of record 3 in " + details + " holds 0, which is not a positive size."},
        {"a blank part width", true, 0, 1, std::string(""),
         "Field G2 of record 1 in " + details + " holds 0, which is not a positive size."},
        {"a part count beyond any order", true, 1, 2, 2000000.0,
         "Field COUNT of record 2 in " + details + " brings the instances to more than 1000000."},
        {"a sheet length with a comma", false, 0, 0, std::string("2000,5"),
         "Field G1 of record 1 in " + materials + " holds \"2000,5\", which is not a number."},
        {"a negative sheet width", false, 0, 1, -1000.0,
         "Field G2 of record 1 in " + materials + " holds -1000, which is not a positive size."},
        {"a sheet key with a unit", false, 0, 3, std::string("501 No"),
         "Field NBLST of record 1 in " + materials + " holds \"501 No\", which is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbfSpec d = DetailsTable(kDetails);
        DbfSpec m = MaterialsTable(kMaterials);
        (c.inDetails ? d : m).rows[static_cast<std::size_t>(c.row)].cells[static_cast<std::size_t>(c.column)] =
            c.cell;
        WriteInputs(dataDir(), kSettings, d, m);
        catcher.clear();
        EXPECT_FALSE(start_sarnelo());
        // Exactly one message is shown, with the text naming the field, 1-based record and file,
        // and the caption "Error".
        EXPECT_EQ(catcher.messages(), (std::vector<MessageCatcher::Message>{{c.message, "Error"}}));
        EXPECT_TRUE(ReadResultTable(dataDir() + "CUT_RES.DBF").empty());
        EXPECT_EQ(Engine().resultPath, "cut_res.dbf");
    }

    // A header length pointing past the file is a damaged table.
    WriteInputs(dataDir());
    WriteBytes(details, longHeaderBytes);
    catcher.clear();
    EXPECT_FALSE(start_sarnelo());
    EXPECT_EQ(catcher.messages(), (std::vector<MessageCatcher::Message>{{"Error number 0x00000BBE.", "Error"}}));
    EXPECT_TRUE(ReadResultTable(dataDir() + "CUT_RES.DBF").empty());
}

TEST_F(EntryTest, BlanksReadAsZeroAndRowsOfNoCountNeedNoSize)
{
    WriteRegistry(dataDir());
    // Row 1 has a blank VID (may not turn) and a blank NBDET; row 2 yields no
    // instance, so its sizes do not matter as long as they are numbers; row 3
    // counts "+2" parts.
    DbfSpec d = DetailsTable({{400, 800, 1, 1, 0}, {-5, 0, 0, 2, 0}, {300, 200, 2, 3, 1}});
    // Blank NBDET and VID cells read as 0: the part keeps key 0 and may not turn.
    d.rows[0].cells[3] = std::string("");
    d.rows[0].cells[4] = std::string("");
    d.rows[2].cells[2] = std::string("+2");
    // The second sheet row has count 0 and therefore yields no sheet, so its zero sizes are not
    // rejected.
    DbfSpec m = MaterialsTable({{1000, 500, 1, 9}, {0, 0, 0, 10}});
    // Settings: trim 0, kerf 0, a population and generation count of 4.
    WriteInputs(dataDir(), "0\n0\n4\n", d, m);
    ASSERT_TRUE(start_sarnelo());
    EXPECT_TRUE(catcher.messages().empty());
    const std::vector<ResultRow> rows = ReadResultTable(dataDir() + "CUT_RES.DBF");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].nbdet, 0);
    EXPECT_EQ(rows[0].num, 0) << "fits only turned and may not turn";
    EXPECT_EQ(rows[1].nbdet, 3);
    EXPECT_EQ(rows[2].nbdet, 3);
    EXPECT_TRUE(ResultIsValid({{1000, 500, 9, 1}}, {{0, 400, 800, false}, {3, 300, 200, true}}, rows, 0, 0, 0.011));
}

} // namespace
} // namespace cut::test
