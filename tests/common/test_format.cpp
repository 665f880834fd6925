// Number formatting, CSV and the registry file.

#include "common/Csv.h"
#include "common/Files.h"
#include "common/dbf/CodePage.h"
#include "common/Format.h"
#include "common/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace sarnelo;

// Each case gives a value, a picture and the exact text expected; a failure prints the value and
// the picture so the case can be found.
TEST(Format, Pictures)
{
    struct Case {
        double value;
        const char* picture;
        const char* text;
    };
    // 18.005 and 2.675 have no exact binary form and are stored a little below their decimal
    // value, yet they must round up to 18.01 and 2.68. -0.001 rounds to "0" with no minus sign.
    // "000.0" pads to three whole digits, so 4 gives "004.0", while 1234 keeps all four. "#.00"
    // drops the lone zero before the point, so 0.5 gives ".50". 1e9 is written in full with no
    // exponent.
    const Case cases[] = {
        {16, "0.##", "16"},         {3.2, "0.##", "3.2"},      {0.4, "0.##", "0.4"},
        {18.005, "0.##", "18.01"},  {2.675, "0.##", "2.68"},   {-1.5, "0.##", "-1.5"},
        {-0.001, "0.##", "0"},      {0, "0.##", "0"},          {4, "000.0", "004.0"},
        {20, "000.0", "020.0"},     {123.45, "000.0", "123.5"}, {1234, "000.0", "1234.0"},
        {0.5, "#.00", ".50"},       {12, "#.00", "12.00"},     {0.25, "0.00", "0.25"},
        {0.0001234, "0.######", "0.000123"}, {50, "0.######", "50"},
        {1e9, "0.##", "1000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fmt::number(c.value, c.picture), QString(c.text)) << c.value << " " << c.picture;
    // A whole thickness is shown with no decimal part.
    EXPECT_EQ(fmt::thickness(16.0), QString("16"));
}

TEST(Format, ShortestAndParse)
{
    // Large whole numbers come out without an exponent or a trailing ".0".
    EXPECT_EQ(fmt::shortest(2800.0), QString("2800"));
    EXPECT_EQ(fmt::shortest(0.1), QString("0.1"));
    EXPECT_EQ(fmt::shortest(1000000.0), QString("1000000"));
    EXPECT_EQ(fmt::shortest(-3.25), QString("-3.25"));
    double v = 0;
    // Spaces around the text are ignored and a comma is taken as the decimal point.
    EXPECT_TRUE(fmt::parseNumber(" 12,5 ", &v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    // Empty text, text with trailing letters and infinity are all refused, so only finite numbers
    // get through.
    EXPECT_FALSE(fmt::parseNumber("", &v));
    EXPECT_FALSE(fmt::parseNumber("12x", &v));
    EXPECT_FALSE(fmt::parseNumber("inf", &v));
}

TEST(Csv, QuotedFieldsAndLineNumbers)
{
    QVector<csv::Row> rows;
    QString error;
    ASSERT_TRUE(csv::parse("a,b,c\r\n1,\"x, \"\"y\"\"\",3\n\n2,\"two\nlines\",4\n5,,", &rows, &error));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].fields, (QStringList{"1", "x, \"y\"", "3"}));
    EXPECT_EQ(rows[2].line, 4);
    EXPECT_EQ(rows[2].fields[1], QString("two\nlines"));
    EXPECT_EQ(rows[3].line, 6);
    EXPECT_EQ(rows[3].fields, (QStringList{"5", "", ""}));
    EXPECT_FALSE(csv::parse("a,\"b\n", &rows, &error));
    EXPECT_TRUE(error.contains("1"));
    // Inner quotes are doubled and the whole field is wrapped in quotes.
    EXPECT_EQ(csv::quote("A\"1, B"), QString("\"A\"\"1, B\""));
}

// The program finds the registry file where the engine library looks for it:
// SARNELO_REGISTRY, else the user's configuration folder of this platform.
TEST(Registry, DefaultPathFollowsTheEnvironmentOfThisPlatform)
{
#ifdef Q_OS_WIN
    // The configuration variable and the expected path differ by platform, but both go through the
    // same checks.
    const QByteArray configVariable = "APPDATA";
    const QString underConfig = QStringLiteral("C:\\cfg\\Sarnelo\\registry.ini");
    const QByteArray config = "C:\\cfg";
#else
    const QByteArray configVariable = "XDG_CONFIG_HOME";
    const QString underConfig = QStringLiteral("/cfg/Sarnelo/registry.ini");
    const QByteArray config = "/cfg";
#endif
    // Whether each variable was set is saved apart from its value, because qgetenv gives an empty
    // value both for an unset variable and for an empty one. The end of the test needs to tell
    // these apart to restore them.
    const QByteArray oldRegistry = qgetenv("SARNELO_REGISTRY");
    const bool hadRegistry = qEnvironmentVariableIsSet("SARNELO_REGISTRY");
    const QByteArray oldConfig = qgetenv(configVariable.constData());
    const bool hadConfig = qEnvironmentVariableIsSet(configVariable.constData());

    // SARNELO_REGISTRY is set but empty, and the test expects the path under the configuration
    // folder, so an empty variable must not take priority.
    qputenv(configVariable.constData(), config);
    qputenv("SARNELO_REGISTRY", "");
    EXPECT_EQ(RegistryFile::defaultPath(), underConfig);
    // As the user's environment holds it: in UTF-16 on Windows, whose narrow
    // putenv would take the bytes in the ANSI code page.
#ifdef Q_OS_WIN
    _wputenv_s(L"SARNELO_REGISTRY", reinterpret_cast<const wchar_t*>(QStringLiteral("/р/реестр.ini").utf16()));
#else
    // A Cyrillic path checks that the variable is decoded as UTF-8 and not as Latin-1.
    qputenv("SARNELO_REGISTRY", QStringLiteral("/р/реестр.ini").toUtf8());
#endif
    EXPECT_EQ(RegistryFile::defaultPath(), QStringLiteral("/р/реестр.ini"));

    // Restoring both variables keeps this test from changing the environment that later tests see.
    if (hadRegistry)
        qputenv("SARNELO_REGISTRY", oldRegistry);
    else
        qunsetenv("SARNELO_REGISTRY");
    if (hadConfig)
        qputenv(configVariable.constData(), oldConfig);
    else
        qunsetenv(configVariable.constData());
}

TEST(Registry, KeysAndNamesIgnoreCaseAndSurviveASaveAndLoad)
{
    QTemporaryDir tmp;
    // The "sub" folder does not exist yet, so save has to create it.
    const QString path = tmp.path() + "/sub/registry.ini";
    {
        RegistryFile r(path);
        // The file is missing, so the result of load is ignored and the registry starts out empty.
        r.load();
        r.setValue("HKEY_CLASSES_ROOT\\Sarnelo_data", "Sarnelo_data", "/opt/sarnelo/DB_SYS/");
        // The value has a space, backslashes and an "=", and all of them must come back unchanged.
        r.setValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Sarnelo\\Database", "DATABASE NAME", "C:\\a b\\x=y.sqlite");
        ASSERT_TRUE(r.save());
    }
    RegistryFile r(path);
    ASSERT_TRUE(r.load());
    bool found = false;
    // Both the key and the name are looked up in a different case from the one they were written
    // in.
    EXPECT_EQ(r.value("hkey_classes_root\\SARNELO_DATA", "sarnelo_data", &found), QString("/opt/sarnelo/DB_SYS/"));
    EXPECT_TRUE(found);
    EXPECT_EQ(r.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\Sarnelo\\Database", "database name"),
              QString("C:\\a b\\x=y.sqlite"));
    // A missing name sets found to false.
    r.value("HKEY_CLASSES_ROOT\\Sarnelo_data", "other", &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(r.hasKey("HKEY_CLASSES_ROOT\\Nothing"));
}

// A value that ends in a carriage return of its own (a file whose lines end
// in CR CR LF) is written back as it was read.
TEST(Registry, SavingKeepsEveryOtherValueAsRead)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/registry.ini";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The Path line ends in CR CR LF, so its value keeps one CR. The Dir value holds a lone CR,
    // which must not be taken as a line break.
    f.write("[HKEY_CURRENT_USER\\Software\\Sarnelo]\r\nPath=/opt/\r\r\nDir=a\rb\n");
    f.close();
    RegistryFile r(path);
    ASSERT_TRUE(r.load());
    const QString key = "HKEY_CURRENT_USER\\Software\\Sarnelo";
    ASSERT_EQ(r.value(key, "Path"), QString("/opt/\r"));
    // Writing an unrelated key makes save write the whole file again, and the old values have to
    // survive that.
    r.setValue("HKEY_CLASSES_ROOT\\Sarnelo_data", "sarnelo_data", "/d/");
    ASSERT_TRUE(r.save());
    RegistryFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value(key, "Path"), QString("/opt/\r"));
    EXPECT_EQ(again.value(key, "Dir"), QString("a\rb"));
    EXPECT_EQ(again.value("HKEY_CLASSES_ROOT\\Sarnelo_data", "sarnelo_data"), QString("/d/"));
}

// The engine library reads the data folder from the same file with rules of
// its own: a line the engine does not take as the value must not be taken by
// the program either, or the two would work in different folders.
TEST(Registry, ReadsTheDataFolderLineByTheEnginesRules)
{
    struct Case {
        const char* text;
        const char* value; // nullptr: the value is not there
    };
    // A byte order mark is accepted only at the very start of the file. Spaces and tabs around the
    // section, the name and the "=" are dropped, but the spaces after "=" stay in the value. A
    // form feed or vertical tab, LF CR line ends and a mark in the middle of the file all hide the
    // line. The name matches whatever its case.
    const Case cases[] = {
        {"[HKEY_CLASSES_ROOT\\Sarnelo_data]\r\nsarnelo_data=/d/\r\n", "/d/"},
        {"\xEF\xBB\xBF[HKEY_CLASSES_ROOT\\Sarnelo_data]\nsarnelo_data=/d/\n", "/d/"},  // a byte order mark
        {" \t[HKEY_CLASSES_ROOT\\Sarnelo_data]\t\n\t sarnelo_data \t= /d/ \n", " /d/ "},
        {"[HKEY_CLASSES_ROOT\\Sarnelo_data]\n\rsarnelo_data=/d/\n", nullptr},         // LF CR line ends
        {"[HKEY_CLASSES_ROOT\\Sarnelo_data]\n\xEF\xBB\xBFsarnelo_data=/d/\n", nullptr}, // a mark inside
        {"[HKEY_CLASSES_ROOT\\Sarnelo_data]\f\nsarnelo_data=/d/\n", nullptr},
        {"[HKEY_CLASSES_ROOT\\Sarnelo_data]\nsarnelo_data\v=/d/\n", nullptr},
        {"[HKEY_CLASSES_ROOT\\Sarnelo_data]\nSARNELO_DATA=/d/\n", "/d/"},
        {"[H\xE2\x84\xAA" "EY_CLASSES_ROOT\\Sarnelo_data]\nsarnelo_data=/d/\n", nullptr}, // Kelvin sign for K
    };
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/registry.ini";
    for (const Case& c : cases) {
        QFile f(path);
        // The same file is truncated and written again for each case.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        RegistryFile r(path);
        ASSERT_TRUE(r.load());
        bool found = false;
        const QString value = r.value("HKEY_CLASSES_ROOT\\Sarnelo_data", "sarnelo_data", &found);
        EXPECT_EQ(found, c.value != nullptr) << c.text;
        if (c.value)
            EXPECT_EQ(value, QString(c.value)) << c.text;
    }
}

// The ini files of the workshop's other Windows programs: UTF-8 when valid,
// otherwise 1251; what we write for them is 1251 with CR LF.
TEST(Files, IniLinesReadAsUtf8WhenValidElse1251)
{
    // The path is encoded through the code page converter, so the file holds its non-ASCII letters
    // in 1251.
    const QByteArray path1251 = sarnelo::dbf::encode(QStringLiteral("C:\\Мебель\\База\\trelm.mdb"),
                                                     sarnelo::dbf::CodePage::Cp1251);
    // A single byte that is not valid UTF-8, as in "abc\xC0", makes the whole file be read as
    // 1251. CR, LF and CR LF all end a line. A line end at the end of the file adds no empty line,
    // while a blank line in the middle is kept.
    const struct {
        const char* label;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"1251, CR LF", "c:\\\r\n" + path1251 + "\r\n", {"c:\\", "C:\\Мебель\\База\\trelm.mdb"}},
        {"UTF-8, LF", QStringLiteral("Ёлка\nпуть").toUtf8(), {"Ёлка", "путь"}},
        {"UTF-8 with BOM, CR", "\xEF\xBB\xBF" + QStringLiteral("Ёлка\rx\r").toUtf8(), {"Ёлка", "x"}},
        {"ASCII", "a\r\n\r\nb", {"a", "", "b"}},
        {"one 1251 letter among ASCII", "abc\xC0", {"abcА"}},
        {"empty", "", {}},
    };
    QTemporaryDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = tmp.filePath("x.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QStringList lines;
        ASSERT_TRUE(sarnelo::files::readLines(path, &lines));
        EXPECT_EQ(lines, c.lines);
    }
    QStringList lines;
    // A missing file makes readLines return false.
    EXPECT_FALSE(sarnelo::files::readLines(tmp.filePath("none.ini"), &lines));
}

TEST(Files, LinesForWindowsProgramsAre1251WithCrLf)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("RVar.ini");
    ASSERT_TRUE(sarnelo::files::writeLinesForWindowsPrograms(path, {"12", "Белый", "", "漢€"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected bytes are the code page form of the lines, each ended by CR LF. The character
    // that 1251 has no code for becomes "?", while the euro sign, which 1251 does have, is kept.
    // The read below checks this.
    EXPECT_EQ(f.readAll(), QByteArray("12\r\n\xC1\xE5\xEB\xFB\xE9\r\n\r\n?\x88\r\n"));
    f.close();
    QStringList lines;
    ASSERT_TRUE(sarnelo::files::readLines(path, &lines));
    EXPECT_EQ(lines, QStringList({"12", "Белый", "", "?€"}));
    // The writer does not create missing folders, so a path into one fails.
    EXPECT_FALSE(sarnelo::files::writeLinesForWindowsPrograms(tmp.filePath("no/such/folder/x.ini"), {"a"}));
}
