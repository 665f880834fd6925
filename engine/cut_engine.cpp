// The library's entry: the data directory from the registry, the settings
// file, the two input tables and the result table.

#include "cut_engine.h"

#include "cut.h"
#include "dbf_recordset.h"
#include "file_names.h"
#include "file_open.h"
#include "message_sink.h"
#include "registry_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

namespace cut {
namespace {

constexpr const char* kRegistryKey = "HKEY_CLASSES_ROOT\\Sarnelo_data";
constexpr const char* kRegistryValue = "sarnelo_data";
constexpr std::size_t kMaxPath = 260;

CCutEngine g_engine;

// Truncation toward zero, held inside the range of a 32-bit integer.
int TruncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

// Sizes are taken as their text with six decimals and kept at single precision.
double SizeOf(double v)
{
    char buf[400];
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (written.ec != std::errc())
        return static_cast<float>(v);
    float f = 0;
    const char* begin = buf;
    const auto parsed = std::from_chars(begin, written.ptr, f);
    if (parsed.ec == std::errc::result_out_of_range)
        return v < 0 ? -HUGE_VALF : HUGE_VALF;
    return f;
}

bool OpenTable(CDBFRecordset& table, const std::string& path)
{
    try {
        table.Open(path, DBFOpenMode::ReadWrite);
    } catch (const CDBFException& e) {
        ShowMessage(e.Message(), "Error");
        return false;
    }
    if (!table.IsOpen()) {
        ShowMessage("Couldn't open", "Error");
        return false;
    }
    return true;
}

bool HasFields(const CDBFRecordset& table, const std::string& path, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!table.HasField(name)) {
            ShowMessage(std::string("Field ") + name + " is missing in " + path + ".", "Error");
            return false;
        }
    }
    return true;
}

// A field of the current record as a number; text that is no number raises
// the layer's error, which names the record, the field and the table.
double Field(const CDBFRecordset& table, const char* name)
{
    return table.GetNumber(name);
}

// More instances than this are no order of a workshop but a damaged count,
// and would exhaust the memory before the search could begin.
constexpr std::int64_t kMaxInstances = 1000000;

// A part's or sheet's size: a positive finite number, else the run stops with
// a message. Checked for rows that yield instances: a row of count 0 is never
// laid out.
double Size(const CDBFRecordset& table, const std::string& path, const char* name)
{
    const double value = Field(table, name);
    const double size = SizeOf(value);
    if (!(size > 0) || !std::isfinite(size)) {
        char text[64];
        const auto r = std::to_chars(text, text + sizeof text, value);
        throw CDBFException(kDBFBadNumber, std::string("Field ") + name + " of record "
                                               + std::to_string(table.GetCurrentIndex() + 1) + " in " + path
                                               + " holds " + std::string(text, r.ptr)
                                               + ", which is not a positive size.");
    }
    return size;
}

// COUNT of the current record as a number of instances (none below 1), with
// TOTAL, the instances so far, kept below kMaxInstances.
int Copies(const CDBFRecordset& table, const std::string& path, std::int64_t& total)
{
    const int copies = std::max(TruncateToInt(Field(table, "COUNT")), 0);
    total += copies;
    if (total > kMaxInstances)
        throw CDBFException(kDBFBadNumber, "Field COUNT of record " + std::to_string(table.GetCurrentIndex() + 1)
                                               + " in " + path + " brings the instances to more than "
                                               + std::to_string(kMaxInstances) + ".");
    return copies;
}

// scanf-like readers over the settings text.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void SkipSpace(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
}

bool ScanFloat(std::string_view text, std::size_t& pos, float& value)
{
    SkipSpace(text, pos);
    std::size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        return false;
    float v = 0;
    const auto r = std::from_chars(text.data() + p, text.data() + text.size(), v);
    if (r.ec == std::errc::invalid_argument)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        const std::string_view number(text.data() + p, static_cast<std::size_t>(r.ptr - (text.data() + p)));
        const std::size_t e = number.find_first_of("eE");
        v = (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') ? 0.0f : HUGE_VALF;
    }
    value = negative ? -v : v;
    pos = static_cast<std::size_t>(r.ptr - text.data());
    return true;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

bool ScanInteger(std::string_view text, std::size_t& pos, int& value)
{
    SkipSpace(text, pos);
    std::size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    int base = 10;
    if (p < text.size() && text[p] == '0') {
        base = 8;
        if (p + 2 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X') && DigitValue(text[p + 2]) < 16) {
            base = 16;
            p += 2;
        }
    }
    const std::size_t first = p;
    long long v = 0;
    while (p < text.size() && DigitValue(text[p]) < base) {
        v = std::min<long long>(v * base + DigitValue(text[p]), static_cast<long long>(INT_MAX) + 1);
        ++p;
    }
    if (p == first)
        return false;
    if (negative)
        v = -v;
    value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    pos = p;
    return true;
}

} // namespace

CCutEngine& Engine()
{
    return g_engine;
}

int ReadSettingsText(std::string_view text, float& trim, float& kerf, int& count)
{
    std::size_t pos = 0;
    if (!ScanFloat(text, pos, trim))
        return 0;
    if (!ScanFloat(text, pos, kerf))
        return 1;
    if (!ScanInteger(text, pos, count))
        return 2;
    return 3;
}

std::string CCutEngine::FindDataDirectory() const
{
    std::string value;
    switch (ReadRegistryString(RegistryFilePath(), kRegistryKey, kRegistryValue, value)) {
    case RegistryStatus::KeyMissing:
        ShowMessage("Error", "Bad registry path");
        return {};
    case RegistryStatus::ValueMissing:
        return {};
    case RegistryStatus::Ok:
        break;
    }
    return ExpandEnvironment(value, kMaxPath);
}

bool CCutEngine::Start()
{
    struct DefaultsOnExit {
        CCutEngine& engine;
        ~DefaultsOnExit() { engine.RestoreDefaults(); }
    } defaultsOnExit{*this};

    // The directory is a plain prefix: the registry value carries its own
    // trailing separator.
    const std::string dir = FindDataDirectory();
    std::string settings;
    if (ReadWholeFile(FindNoCase(dir + "cut.ini"), settings)) {
        detailsPath = FindNoCase(dir + "details.dbf");
        materialsPath = FindNoCase(dir + "materials.dbf");
        resultPath = FindNoCase(dir + "cut_res.dbf");
    } else if (ReadWholeFile(FindNoCase("cut.ini"), settings)) {
        detailsPath = FindNoCase("details.dbf");
        materialsPath = FindNoCase("materials.dbf");
        resultPath = FindNoCase("cut_res.dbf");
    } else {
        return false;
    }

    float trimValue = 0;
    float kerfValue = 0;
    int count = kDefaultCount;
    ReadSettingsText(settings, trimValue, kerfValue, count);

    if (!LoadParts() || !LoadSheets())
        return false;

    kerf = kerfValue;
    trim = trimValue;
    // One value sets both; a search needs at least one candidate.
    generations = populationSize = std::max(count, 1);
    return Run();
}

void CCutEngine::RestoreDefaults()
{
    kerf = 0;
    trim = 0;
    generations = kDefaultCount;
    populationSize = kDefaultCount;
    resultPath = "cut_res.dbf";
}

bool CCutEngine::LoadParts()
{
    parts.clear();
    CDBFRecordset table;
    if (!OpenTable(table, detailsPath) || !HasFields(table, detailsPath, {"G1", "G2", "COUNT", "NBDET", "VID"}))
        return false;
    try {
        const std::int64_t records = table.GetRecordCount();
        std::int64_t total = 0;
        // Deletion marks are not looked at: every physical record counts.
        // Every number is read, so that text that is no number stops the run
        // whatever the count of its row.
        for (std::int64_t i = 0; i < records; ++i) {
            table.MoveTo(i);
            CutPart part;
            const int copies = Copies(table, detailsPath, total);
            part.length = copies > 0 ? Size(table, detailsPath, "G1") : Field(table, "G1");
            part.width = copies > 0 ? Size(table, detailsPath, "G2") : Field(table, "G2");
            part.partId = TruncateToInt(Field(table, "NBDET"));
            part.mayTurn = TruncateToInt(Field(table, "VID")) != 0;
            part.orientation = 1;
            part.x = 0;
            part.y = 0;
            for (int c = 0; c < copies; ++c)
                parts.push_back(part);
        }
    } catch (const CDBFException& e) {
        parts.clear();
        ShowMessage(e.Message(), "Error");
        return false;
    }
    table.Close();
    return true;
}

bool CCutEngine::LoadSheets()
{
    sheets.clear();
    CDBFRecordset table;
    if (!OpenTable(table, materialsPath) || !HasFields(table, materialsPath, {"G1", "G2", "COUNT", "NBLST"}))
        return false;
    try {
        const std::int64_t records = table.GetRecordCount();
        std::int64_t total = 0;
        std::int32_t sheetNo = 0;
        for (std::int64_t i = 0; i < records; ++i) {
            table.MoveTo(i);
            CutSheet sheet;
            const int copies = Copies(table, materialsPath, total);
            sheet.length = copies > 0 ? Size(table, materialsPath, "G1") : Field(table, "G1");
            sheet.width = copies > 0 ? Size(table, materialsPath, "G2") : Field(table, "G2");
            sheet.sheetId = TruncateToInt(Field(table, "NBLST"));
            for (int c = 0; c < copies; ++c) {
                sheet.sheetNo = ++sheetNo;
                sheets.push_back(sheet);
            }
        }
    } catch (const CDBFException& e) {
        sheets.clear();
        ShowMessage(e.Message(), "Error");
        return false;
    }
    table.Close();
    return true;
}

bool CCutEngine::Run()
{
    Place();
    return WriteResult();
}

bool CCutEngine::WriteResult()
{
    CDBFRecordset table;
    if (!OpenTable(table, resultPath)
        || !HasFields(table, resultPath, {"NBDET", "NBLST", "NUM", "X", "Y", "VID"}))
        return false;
    try {
        // Rows left from before (the main program empties the table) are
        // marked deleted, all but the first.
        const std::int64_t records = table.GetRecordCount();
        for (std::int64_t i = 1; i < records; ++i) {
            table.MoveTo(i);
            table.Delete();
        }
        for (const CutPart& part : parts) {
            table.AddNew();
            table.SetFieldValue("NBDET", static_cast<double>(part.partId));
            table.SetFieldValue("NBLST", static_cast<double>(part.sheetId));
            table.SetFieldValue("NUM", static_cast<double>(part.sheetNo));
            table.SetFieldValue("X", part.x);
            table.SetFieldValue("Y", part.y);
            table.SetFieldValue("VID", part.orientation == 0 ? 1.0 : 0.0);
            table.Update();
        }
    } catch (const CDBFException& e) {
        ShowMessage(e.Message(), "Error");
        return false;
    }
    table.Close();
    return true;
}

} // namespace cut

extern "C" CUT_EXPORT bool start_sarnelo(void)
{
    try {
        return cut::Engine().Start();
    } catch (const std::exception& e) {
        cut::ShowMessage(e.what(), "Error");
    } catch (...) {
        cut::ShowMessage("Unknown error", "Error");
    }
    return false;
}
