// The registry file, environment expansion, case-insensitive file names and
// the settings file's numbers.

#include "cut_engine.h"
#include "dbf_file.h"
#include "file_names.h"
#include "file_open.h"
#include "registry_reader.h"
#include "support.h"

#include "RegistryLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace cut::test {
namespace {

// The rule both the program and the engine follow, for both platforms' cases
// whichever platform runs the test. An absent variable is nullopt.
TEST(Registry, FileLocationRuleForEachPlatform)
{
    using sarnelo::registry_location::Platform;
    using Env = std::map<std::string, std::string>;
    // Each case gives the platform whose rule applies, the variables the lookup sees and the
    // expected path. An empty SARNELO_REGISTRY or XDG_CONFIG_HOME counts as unset, so "/h" alone
    // gives "/h/.config/Sarnelo/registry.ini". Without APPDATA, Windows appends
    // "\\AppData\\Roaming" to USERPROFILE.
    const struct {
        Platform platform;
        Env env;
        std::string path;
    } cases[] = {
        {Platform::Other, {{"SARNELO_REGISTRY", "/r/reg.ini"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/r/reg.ini"},
        {Platform::Other, {{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/Sarnelo/registry.ini"},
        {Platform::Other, {{"SARNELO_REGISTRY", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}},
         "/x/Sarnelo/registry.ini"},
        {Platform::Other, {{"HOME", "/h"}}, "/h/.config/Sarnelo/registry.ini"},
        {Platform::Other, {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}, {"APPDATA", "C:\\A"}},
         "/h/.config/Sarnelo/registry.ini"},
        // Windows: HOME is usually unset there and is never looked at.
        {Platform::Windows, {{"SARNELO_REGISTRY", "D:\\r.ini"}, {"APPDATA", "C:\\A"}}, "D:\\r.ini"},
        {Platform::Windows, {{"APPDATA", "C:\\Users\\Иван\\AppData\\Roaming"}, {"HOME", "/h"},
                             {"XDG_CONFIG_HOME", "/x"}},
         "C:\\Users\\Иван\\AppData\\Roaming\\Sarnelo\\registry.ini"},
        {Platform::Windows, {{"USERPROFILE", "C:\\Users\\u"}},
         "C:\\Users\\u\\AppData\\Roaming\\Sarnelo\\registry.ini"},
    };
    for (const auto& c : cases) {
        // A name missing from the map comes back as an empty string, the same as one set to empty.
        const auto lookup = [&c](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        // The platform is passed in, so the Windows cases run on every host.
        EXPECT_EQ(sarnelo::registry_location::registryFilePath(c.platform, lookup), c.path);
    }
}

// The engine's own lookup reads the process environment by that rule.
TEST(Registry, FileComesFromTheEnvironment)
{
    // The expected separator follows the host: on Windows the "/x" from APPDATA is joined with
    // backslashes.
    const bool windows = sarnelo::registry_location::kThisPlatform == sarnelo::registry_location::Platform::Windows;
    const struct {
        // nullopt and "" expect the same path, so an empty SARNELO_REGISTRY falls through like an
        // unset one.
        std::optional<std::string> registry, config;
        std::string path;
    } cases[] = {
        {"/r/reg.ini", "/x", "/r/reg.ini"},
        {std::nullopt, "/x", windows ? "/x\\Sarnelo\\registry.ini" : "/x/Sarnelo/registry.ini"},
        {"", "/x", windows ? "/x\\Sarnelo\\registry.ini" : "/x/Sarnelo/registry.ini"},
    };
    for (const auto& c : cases) {
        const ScopedEnv registry("SARNELO_REGISTRY", c.registry);
        // This is the variable the rule reads after SARNELO_REGISTRY on the host platform.
        const ScopedEnv config(windows ? "APPDATA" : "XDG_CONFIG_HOME", c.config);
        // RegistryFilePath takes no arguments, so these cases check it against the environment the
        // two ScopedEnv objects set for this iteration.
        EXPECT_EQ(RegistryFilePath(), c.path);
    }
}

// Paths are UTF-8 in the engine: a Cyrillic folder opens (on Windows through
// the wide API, whatever the ANSI code page) for every way the engine opens a
// file: the registry, the settings file's search by name, the tables.
TEST(Registry, FilesInACyrillicFolderOpen)
{
    TempDir dir;
    // The folder name has a space and Cyrillic letters. PathFromUtf8 turns the UTF-8 text into a
    // filesystem path.
    const std::string folder = dir.file("Мебель Цех/");
    ASSERT_TRUE(std::filesystem::create_directory(PathFromUtf8(folder)));
    // The value is the folder path itself, so reading it back checks that non-ASCII bytes survive
    // in both the file name and the value.
    WriteBytes(folder + "реестр.ini", "[HKEY_CLASSES_ROOT\\Sarnelo_data]\nSarnelo_data=" + folder + "\n");
    std::string value;
    EXPECT_EQ(ReadRegistryString(folder + "реестр.ini", "HKEY_CLASSES_ROOT\\Sarnelo_data", "Sarnelo_data", value),
              RegistryStatus::Ok);
    EXPECT_EQ(value, folder);

    WriteBytes(folder + "Cut.INI", "settings");
    // The file is stored as "Cut.INI" and asked for as "cut.ini". FindNoCase must return the name
    // as it is on disk.
    EXPECT_EQ(FindNoCase(folder + "cut.ini"), folder + "Cut.INI");
    std::string content;
    ASSERT_TRUE(ReadWholeFile(folder + "Cut.INI", content));
    EXPECT_EQ(content, "settings");

    WriteDbf(folder + "Детали.dbf", DetailsTable({{100, 200, 1, 1, 0}}));
    CDBFFile table;
    EXPECT_TRUE(table.Open(folder + "Детали.dbf", DBFOpenMode::ReadOnly));
    table.Close();
    // The same UTF-8 path is opened both through CDBFFile and through OpenFile.
    std::FILE* f = OpenFile(folder + "Детали.dbf", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(OpenFile(folder + "нет.dbf", "rb"), nullptr);
}

TEST(Registry, FindsValuesWithoutRegardToCase)
{
    TempDir dir;
    const std::string path = dir.file("registry.ini");
    // The file has a UTF-8 byte order mark, ';' and '#' comments, CRLF and LF endings, a blank
    // line, and the value name under another root that must not be picked. It also has a section
    // header in another case with spaces around it.
    WriteBytes(path,
               "\xEF\xBB\xBF; comment\r\n"
               "# another=comment\r\n"
               "[HKEY_CURRENT_USER\\Sarnelo_data]\r\n"
               "Sarnelo_data=wrong\r\n"
               "\r\n"
               "  [hkey_classes_root\\SARNELO_DATA]  \r\n"
               "Other=1\r\n"
               " SARNELO_DATA = C:\\Data\\ a=b \r\n"
               "Empty=\n"
               "[HKEY_CLASSES_ROOT\\Only_key]\n");
    // The first case shows that names match after trimming and without case. The value keeps its
    // spaces and everything after the first '=', losing only the line end.
    const struct {
        const char* key;
        const char* name;
        RegistryStatus status;
        const char* value;
    } cases[] = {
        {"HKEY_CLASSES_ROOT\\Sarnelo_data", "sarnelo_data", RegistryStatus::Ok, " C:\\Data\\ a=b "},
        {"HKEY_CLASSES_ROOT\\Sarnelo_data", "Empty", RegistryStatus::Ok, ""},
        {"HKEY_CLASSES_ROOT\\Sarnelo_data", "Missing", RegistryStatus::ValueMissing, ""},
        {"HKEY_CLASSES_ROOT\\Only_key", "Sarnelo_data", RegistryStatus::ValueMissing, ""},
        {"HKEY_CLASSES_ROOT\\Nothing", "Sarnelo_data", RegistryStatus::KeyMissing, ""},
    };
    // ValueMissing means the section exists but lacks the name, and KeyMissing means no section
    // matches. Either way the value stays empty.
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(ReadRegistryString(path, c.key, c.name, value), c.status) << c.key << " " << c.name;
        EXPECT_EQ(value, c.value) << c.key << " " << c.name;
    }
    std::string value;
    // A registry file that does not exist reports KeyMissing, like a missing section.
    EXPECT_EQ(ReadRegistryString(dir.file("none.ini"), "HKEY_CLASSES_ROOT\\Sarnelo_data", "Sarnelo_data", value),
              RegistryStatus::KeyMissing);
}

TEST(Registry, ExpandsEnvironmentReferences)
{
    const ScopedEnv a("CUT_TEST_A", "/data");
    const ScopedEnv b("CUT_TEST_B", "x%y");
    const ScopedEnv none("CUT_TEST_NONE", std::nullopt);
    // %NAME%, $NAME and ${NAME} are expanded, and a value is inserted once without rescanning, so
    // the '%' in "x%y" stays. Unset names, a lone '%', '$' before a digit and an unclosed "${"
    // stay literal. In "%%CUT_TEST_A%" the first '%' is kept.
    const struct {
        std::string text;
        std::string expanded;
    } cases[] = {
        {"%CUT_TEST_A%/sub/", "/data/sub/"},
        {"$CUT_TEST_A/sub/", "/data/sub/"},
        {"${CUT_TEST_A}sub/", "/datasub/"},
        {"$CUT_TEST_A$CUT_TEST_A", "/data/data"},
        {"%CUT_TEST_B%%CUT_TEST_A%", "x%y/data"}, // no second expansion of a value
        {"%CUT_TEST_NONE%/a", "%CUT_TEST_NONE%/a"},
        {"$CUT_TEST_NONE/a ${CUT_TEST_NONE}", "$CUT_TEST_NONE/a ${CUT_TEST_NONE}"},
        {"50% of $5 and ${", "50% of $5 and ${"},
        {"%%CUT_TEST_A%", "%/data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandEnvironment(c.text), c.expanded) << c.text;

    const std::string longText = "%CUT_TEST_A%/" + std::string(300, 'a');
    // Output is capped at 260 characters: "/data/" plus 254 letters. The next check shows the cap
    // counts characters and keeps a two-byte letter whole: 259 letters plus two two-byte letters
    // keeps only one of them.
    EXPECT_EQ(ExpandEnvironment(longText), "/data/" + std::string(254, 'a'));
    // Cut at characters, not inside one.
    EXPECT_EQ(ExpandEnvironment(std::string(259, 'a') + "\xD0\xB4\xD0\xB4"), std::string(259, 'a') + "\xD0\xB4");
}

TEST(FileNames, AreFoundWithoutRegardToCase)
{
    TempDir dir;
    WriteBytes(dir.file("DETAILS.DBF"), "x");
    WriteBytes(dir.file("cut_res.dbf"), "x");
    WriteBytes(dir.file("dataCut.ini"), "x");
    const struct {
        std::string asked;
        std::string found;
    } cases[] = {
        {dir.file("details.dbf"), dir.file("DETAILS.DBF")},
        {dir.file("DETAILS.DBF"), dir.file("DETAILS.DBF")},
        {dir.file("cut_res.dbf"), dir.file("cut_res.dbf")},
        {dir.file("Cut_Res.DBF"), dir.file("cut_res.dbf")},
        {dir.file("datacut.ini"), dir.file("dataCut.ini")},
        {dir.file("materials.dbf"), dir.file("materials.dbf")}, // nothing there: as asked
        {dir.file("nofolder/cut.ini"), dir.file("nofolder/cut.ini")},
    };
    // A name with no match, even one in a missing folder, comes back exactly as asked.
    for (const auto& c : cases)
        EXPECT_EQ(FindNoCase(c.asked), c.found) << c.asked;

    const std::filesystem::path old = std::filesystem::current_path();
    // A bare name is matched in the current directory and returned without a folder part. EXPECT,
    // unlike ASSERT, cannot skip the restore that follows.
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(FindNoCase("details.dbf"), "DETAILS.DBF");
    std::filesystem::current_path(old);
}

// Trim and kerf are read as floats, and count as an integer whose base follows its prefix, as with
// scanf's %i: "010" gives 8, "0x1A" 26, "09" only 0. The return value counts the items assigned,
// and reading stops at the first failure, so "5 x 3" gives 1.
TEST(Settings, ReadsTrimKerfAndCountLikeScanf)
{
    const struct {
        const char* text;
        int read;
        float trim;
        float kerf;
        int count;
    } cases[] = {
        {"5.0\n4.0\n10.0\n0.5\n", 3, 5, 4, 10},
        {"10.0\r\n4.5\r\n10.0\r\n0.3\r\n", 3, 10, 4.5f, 10},
        {"  1.25   2.5   7", 3, 1.25f, 2.5f, 7},
        {"0 0 010", 3, 0, 0, 8},
        {"0 0 0x1A", 3, 0, 0, 26},
        {"0 0 0X1a", 3, 0, 0, 26},
        {"0 0 09", 3, 0, 0, 0},  // octal: reading stops at 9
        {"0 0 0xg", 3, 0, 0, 0}, // no hexadecimal digit: the 0 alone
        {"0 0 -3", 3, 0, 0, -3},
        {"0 0 +12", 3, 0, 0, 12},
        {"-1.5 +2e1 5", 3, -1.5f, 20, 5},
        {"0.1 0 1", 3, 0.1f, 0, 1},
        {"5 4", 2, 5, 4, 10},
        {"5 x 3", 1, 5, 0, 10},
        {"", 0, 0, 0, 10},
        {"abc", 0, 0, 0, 10},
        {"5 4 .5", 2, 5, 4, 10},
    };
    for (const auto& c : cases) {
        float trim = 0;
        float kerf = 0;
        // Count starts at 10 and trim and kerf at 0, so short inputs show that unread outputs keep
        // their values.
        int count = 10;
        EXPECT_EQ(ReadSettingsText(c.text, trim, kerf, count), c.read) << c.text;
        EXPECT_EQ(trim, c.trim) << c.text;
        EXPECT_EQ(kerf, c.kerf) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

} // namespace
} // namespace cut::test
