/*
 * Helpers for the engine tests: they load a shared library, set an environment variable for one
 * scope, make and remove a temporary folder, read and write whole files, and build dBASE or Visual
 * FoxPro table files byte by byte. MakeDbf writes the header, then one descriptor per field, then
 * fixed-length records; DetailsTable, MaterialsTable and ResultTable fix the columns so that
 * callers pass bare numbers, and ReadResultTable reads result rows back. The layout checks turn
 * engine parts or result rows into placed rectangles and send them through one shared pass that
 * tests the sheet, the trim and the kerf spacing. MessageCatcher points the engine's message sink
 * at one global list for as long as it lives.
 */
#include "support.h"

#include "cut.h"
#include "dbf_recordset.h"
#include "file_open.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace cut::test {

SharedLibrary::SharedLibrary(const std::string& path)
{
#ifdef _WIN32
    // The UTF-8 string is converted to a wide path for the wide API. On failure, the system's
    // error code is kept in m_error.
    m_handle = ::LoadLibraryW(std::filesystem::path(path).c_str());
    if (!m_handle)
        m_error = "LoadLibrary failed with error " + std::to_string(::GetLastError());
#else
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not on
    // the first call. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        m_error = ::dlerror();
#endif
}

SharedLibrary::~SharedLibrary()
{
    // A library that failed to load has nothing to free.
    if (!m_handle)
        return;
#ifdef _WIN32
    ::FreeLibrary(static_cast<HMODULE>(m_handle));
#else
    ::dlclose(m_handle);
#endif
}

SharedLibrary::Address SharedLibrary::address(const char* name) const
{
    // This returns null when loading failed. Otherwise it returns what the lookup gives, which is
    // null for an unknown name.
    if (!m_handle)
        return nullptr;
#ifdef _WIN32
    return reinterpret_cast<Address>(::GetProcAddress(static_cast<HMODULE>(m_handle), name));
#else
    return reinterpret_cast<Address>(::dlsym(m_handle, name));
#endif
}

namespace {

// The standard library can read the environment but not change it: the one
// guarded branch of the engine tests (they link no Qt, whose qputenv would do).
void SetEnvironment(const std::string& name, const std::optional<std::string>& value)
{
#ifdef _WIN32
    // Through the wide environment, which the engine reads: the values are
    // UTF-8, and the narrow one would take them in the ANSI code page. An
    // empty value removes the variable on Windows.
    _wputenv_s(cut::PathFromUtf8(name).c_str(), value ? cut::PathFromUtf8(*value).c_str() : L"");
#else
    // The last argument 1 overwrites an existing value. A missing value removes the variable.
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

} // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : m_name(std::move(name))
{
    // m_old stays empty when the variable was unset, so the destructor removes it again and does
    // not set it to an empty string.
    if (const char* old = std::getenv(m_name.c_str()))
        m_old = old;
    SetEnvironment(m_name, value);
}

ScopedEnv::~ScopedEnv()
{
    // This puts back the value seen at construction, or removes the variable if it had none.
    SetEnvironment(m_name, m_old);
}

TempDir::TempDir()
{
    // A fresh name under the system's temporary folder; create_directory says
    // whether this call made it, so two runs never share one.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // After 100 names that already exist or cannot be created, construction throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir = base / ("cut_engine_" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) {
            // The path uses forward slashes and ends in a slash, so callers can append file names
            // directly, as in dir() + name.
            m_path = dir.generic_string() + "/";
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // trunc replaces any earlier contents completely.
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// Little-endian, as the DBF header stores it: Put16(s, 8, 193) writes 0xC1 and then 0x00.
void Put16(std::string& s, std::size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool ByteLength(char type)
{
    // These types keep length and decimals as one byte each. All other types, such as C, keep a
    // 16-bit length across the same two bytes, so they may be longer than 255.
    return type == 'B' || type == 'F' || type == 'I' || type == 'N' || type == 'Y';
}

std::string CellText(const DbfCell& cell, const DbfFieldSpec& f)
{
    std::string text;
    if (const double* d = std::get_if<double>(&cell)) {
        char buf[64];
        // The number is right-aligned to the field's width with its decimals: 600 in an N field of
        // length 10 with 1 decimal becomes "     600.0".
        std::snprintf(buf, sizeof buf, "%*.*f", f.length, f.decimals, *d);
        text = buf;
    } else {
        text = std::get<std::string>(cell);
        // Text is padded with spaces, or cut, to the field's length.
        text.resize(static_cast<std::size_t>(f.length), ' ');
    }
    // This also cuts a number whose printed form is wider than the field.
    return text.substr(0, static_cast<std::size_t>(f.length));
}

} // namespace

std::string MakeDbf(const DbfSpec& spec)
{
    const bool vfp = spec.version == 0x30;
    const std::size_t n = spec.fields.size();
    // The header has 32 bytes, then 32 for each field, then the 0x0D terminator, plus 263 bytes
    // for Visual FoxPro (version 0x30). Five fields make 193 bytes, or 456 for Visual FoxPro.
    const std::size_t headerLength = 32 + 32 * n + 1 + (vfp ? 263 : 0);
    // One leading byte holds the deletion flag. The five fields of DetailsTable give 1 + 4 * 10 +
    // 1 = 42.
    std::size_t recordLength = 1;
    for (const DbfFieldSpec& f : spec.fields)
        recordLength += static_cast<std::size_t>(f.length);

    std::string out(headerLength, '\0');
    out[0] = static_cast<char>(spec.version);
    out[1] = 124; // 2024-05-17
    out[2] = 5;
    out[3] = 17;
    // At offset 4 is the record count, at 8 the header length, at 10 the record length, and at 28
    // the table flags.
    Put32(out, 4, static_cast<std::uint32_t>(spec.rows.size()));
    Put16(out, 8, static_cast<unsigned>(headerLength));
    Put16(out, 10, static_cast<unsigned>(recordLength));
    out[28] = static_cast<char>(spec.tableFlags);
    std::vector<int> offsets;
    int offset = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const DbfFieldSpec& f = spec.fields[i];
        // An entry in vfpOffsets overrides where the field lies in each record. The running offset
        // still advances by the field's length, so fields without an override follow the declared
        // layout.
        offsets.push_back(i < spec.vfpOffsets.size() ? spec.vfpOffsets[i] : offset);
        offset += f.length;
        const std::size_t d = 32 + 32 * i;
        // The name is cut to 10 bytes. The zero bytes after it end it.
        out.replace(d, std::min<std::size_t>(f.name.size(), 10), f.name.substr(0, 10));
        out[d + 11] = f.type;
        // Only Visual FoxPro descriptors carry the field's offset in the record.
        if (vfp)
            Put32(out, d + 12, static_cast<std::uint32_t>(offsets.back()));
        if (ByteLength(f.type)) {
            out[d + 16] = static_cast<char>(f.length);
            out[d + 17] = static_cast<char>(f.decimals);
        } else {
            Put16(out, d + 16, static_cast<unsigned>(f.length));
        }
    }
    out[32 + 32 * n] = 0x0D;

    for (const DbfRowSpec& row : spec.rows) {
        // Cells the row does not give stay as spaces, which is a blank field.
        std::string record(recordLength, ' ');
        record[0] = row.deleted ? '*' : ' ';
        for (std::size_t i = 0; i < n && i < row.cells.size(); ++i) {
            const std::string text = CellText(row.cells[i], spec.fields[i]);
            // Each cell goes to the same offset that its descriptor recorded, overrides included.
            record.replace(static_cast<std::size_t>(offsets[i]), text.size(), text);
        }
        out += record;
    }
    // The 0x1A end-of-file byte is optional, so tests can build files with and without it.
    if (spec.endOfFileMark)
        out += '\x1A';
    return out;
}

void WriteDbf(const std::string& path, const DbfSpec& spec)
{
    WriteBytes(path, MakeDbf(spec));
}

namespace {

DbfSpec NumericTable(std::vector<DbfFieldSpec> fields, const std::vector<std::vector<double>>& rows)
{
    DbfSpec spec;
    spec.fields = std::move(fields);
    for (const std::vector<double>& values : rows) {
        DbfRowSpec row;
        for (double v : values)
            row.cells.emplace_back(v);
        spec.rows.push_back(std::move(row));
    }
    return spec;
}

} // namespace

DbfSpec DetailsTable(const std::vector<std::vector<double>>& rows)
{
    // Each row lists its values in column order: {600, 400, 2, 11, 1} gives G1 600, G2 400, COUNT
    // 2, NBDET 11 and VID 1.
    return NumericTable({{"G1", 'N', 10, 1}, {"G2", 'N', 10, 1}, {"COUNT", 'N', 10, 0}, {"NBDET", 'N', 10, 0},
                         {"VID", 'N', 1, 0}},
                        rows);
}

DbfSpec MaterialsTable(const std::vector<std::vector<double>>& rows)
{
    return NumericTable({{"G1", 'N', 10, 1}, {"G2", 'N', 10, 1}, {"COUNT", 'N', 10, 0}, {"NBLST", 'N', 10, 0}},
                        rows);
}

DbfSpec ResultTable(const std::vector<std::vector<double>>& rows)
{
    return NumericTable({{"NBDET", 'N', 10, 0}, {"NBLST", 'N', 10, 0}, {"NUM", 'N', 5, 0}, {"X", 'N', 10, 2},
                         {"Y", 'N', 10, 2}, {"VID", 'N', 1, 0}},
                        rows);
}

std::vector<ResultRow> ReadResultTable(const std::string& path)
{
    CDBFRecordset table;
    table.Open(path, DBFOpenMode::ReadOnly);
    std::vector<ResultRow> rows;
    const auto number = [&table](const char* name) {
        DBFValue v;
        // A missing field fails the test's expectation and names the field. A value that is not a
        // number reads as 0.
        EXPECT_TRUE(table.GetFieldValue(name, v)) << name;
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    };
    for (std::int64_t i = 0; i < table.GetRecordCount(); ++i) {
        table.MoveTo(i);
        ResultRow r;
        // Numeric fields are rounded to the nearest integer, so a stored 11.0 gives 11.
        r.nbdet = static_cast<int>(std::lround(number("NBDET")));
        r.nblst = static_cast<int>(std::lround(number("NBLST")));
        r.num = static_cast<int>(std::lround(number("NUM")));
        r.x = number("X");
        r.y = number("Y");
        r.vid = static_cast<int>(std::lround(number("VID")));
        // Deleted records are returned too, each with its flag set.
        r.deleted = table.IsDeleted();
        rows.push_back(r);
    }
    return rows;
}

// ---------------------------------------------------------------------------

namespace {
// Every catcher shares this one list, so messages() returns the same list whichever catcher is
// asked.
std::vector<MessageCatcher::Message> g_messages;

void Catch(const char* text, const char* caption)
{
    g_messages.push_back({text, caption});
}
} // namespace

MessageCatcher::MessageCatcher()
{
    g_messages.clear();
    // The list is cleared before the sink is set, so only messages sent during this catcher's
    // lifetime are seen.
    sarnelo_set_message_sink(&Catch);
}

MessageCatcher::~MessageCatcher()
{
    // The sink is removed before the list is cleared, so no message arrives during teardown.
    sarnelo_set_message_sink(nullptr);
    g_messages.clear();
}

const std::vector<MessageCatcher::Message>& MessageCatcher::messages() const
{
    return g_messages;
}

void MessageCatcher::clear()
{
    g_messages.clear();
}

// ---------------------------------------------------------------------------

namespace {

// A placed rectangle: alongX and alongY are its extents along the sheet's axes after any turn.
struct Piece {
    std::string label;
    double x, y;
    double alongX, alongY;
    int sheetNo, sheetId;
};

::testing::AssertionResult PiecesAreValid(const std::vector<CutSheet>& sheets, const std::vector<Piece>& pieces,
                                          double trim, double kerf, double tolerance)
{
    // Sheets are looked up by number. If two sheets share a number, the later one wins.
    std::map<int, const CutSheet*> byNumber;
    for (const CutSheet& s : sheets)
        byNumber[s.sheetNo] = &s;
    std::map<int, std::vector<const Piece*>> onSheet;
    for (const Piece& p : pieces) {
        const auto it = byNumber.find(p.sheetNo);
        if (it == byNumber.end())
            return ::testing::AssertionFailure() << p.label << " lies on sheet " << p.sheetNo << " which does not exist";
        const CutSheet& s = *it->second;
        // The piece's NBLST must match the NBLST of the sheet it claims to lie on.
        if (p.sheetId != s.sheetId)
            return ::testing::AssertionFailure() << p.label << " names NBLST " << p.sheetId << " for sheet "
                                                 << s.sheetNo << " of NBLST " << s.sheetId;
        // The piece must lie inside the sheet less the trim on every side, give or take the
        // tolerance. With a 2800 x 2070 sheet and a trim of 10, x + alongX may reach 2790.
        if (p.x < trim - tolerance || p.y < trim - tolerance || p.x + p.alongX > s.length - trim + tolerance
            || p.y + p.alongY > s.width - trim + tolerance)
            return ::testing::AssertionFailure() << p.label << " at (" << p.x << ", " << p.y << ") size " << p.alongX
                                                 << " x " << p.alongY << " leaves sheet " << s.sheetNo << " ("
                                                 << s.length << " x " << s.width << ") less the trim " << trim;
        onSheet[p.sheetNo].push_back(&p);
    }
    for (const auto& [sheetNo, list] : onSheet) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const Piece& a = *list[i];
                const Piece& b = *list[j];
                // Two pieces are apart if a gap of at least the kerf lies between them along
                // either axis. For a at x 10 with length 600 and b at x 614, the gap is 614 - 610
                // = 4, which meets a kerf of 4.
                const bool apart = b.x - (a.x + a.alongX) >= kerf - tolerance
                                   || a.x - (b.x + b.alongX) >= kerf - tolerance
                                   || b.y - (a.y + a.alongY) >= kerf - tolerance
                                   || a.y - (b.y + b.alongY) >= kerf - tolerance;
                // Each pair on a sheet is compared once, and the check stops at the first failure.
                if (!apart)
                    return ::testing::AssertionFailure()
                           << a.label << " at (" << a.x << ", " << a.y << ") " << a.alongX << " x " << a.alongY
                           << " and " << b.label << " at (" << b.x << ", " << b.y << ") " << b.alongX << " x "
                           << b.alongY << " on sheet " << sheetNo << " are less than the kerf " << kerf << " apart";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult LayoutIsValid(const std::vector<CutSheet>& sheets, const std::vector<CutPart>& parts,
                                         double trim, double kerf)
{
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const CutPart& p = parts[i];
        const std::string label = "part #" + std::to_string(i) + " (NBDET " + std::to_string(p.partId) + ")";
        if (p.sheetNo == 0) {
            // An unplaced part must carry exactly x = y = -1, sheetId 0 and orientation 1.
            if (p.x != -1 || p.y != -1 || p.sheetId != 0 || p.orientation != 1)
                return ::testing::AssertionFailure() << label << " is not placed but carries a position";
            continue;
        }
        if (p.orientation == 0 && !p.mayTurn)
            return ::testing::AssertionFailure() << label << " lies turned but may not turn";
        // Orientation 0 means turned: a 600 x 400 part then spans 400 along x and 600 along y.
        const bool asGiven = p.orientation != 0;
        pieces.push_back({label, p.x, p.y, asGiven ? p.length : p.width, asGiven ? p.width : p.length, p.sheetNo,
                          p.sheetId});
    }
    // Engine positions are checked almost exactly, with a tolerance of 1e-6.
    return PiecesAreValid(sheets, pieces, trim, kerf, 1e-6);
}

::testing::AssertionResult ResultIsValid(const std::vector<CutSheet>& sheets, const std::vector<PartKind>& kinds,
                                         const std::vector<ResultRow>& rows, double trim, double kerf,
                                         double tolerance)
{
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ResultRow& r = rows[i];
        const std::string label = "row " + std::to_string(i) + " (NBDET " + std::to_string(r.nbdet) + ")";
        const PartKind* kind = nullptr;
        // Kinds are found by NBDET. If more than one matches, the last one counts.
        for (const PartKind& k : kinds)
            if (k.nbdet == r.nbdet)
                kind = &k;
        if (!kind)
            return ::testing::AssertionFailure() << label << " names no part kind";
        if (r.num == 0) {
            // An unplaced row must carry x = y = -1, NBLST 0 and VID 0.
            if (r.x != -1 || r.y != -1 || r.nblst != 0 || r.vid != 0)
                return ::testing::AssertionFailure() << label << " is not placed but carries a position";
            continue;
        }
        if (r.vid == 1 && !kind->mayTurn)
            return ::testing::AssertionFailure() << label << " lies turned but may not turn";
        // VID 1 means turned: the row spans G2 along x and G1 along y.
        pieces.push_back({label, r.x, r.y, r.vid == 1 ? kind->g2 : kind->g1, r.vid == 1 ? kind->g1 : kind->g2,
                          r.num, r.nblst});
    }
    return PiecesAreValid(sheets, pieces, trim, kerf, tolerance);
}

::testing::AssertionResult NoPieceLeftBesideAFreeSheet(const std::vector<CutSheet>& sheets,
                                                       const std::vector<CutPart>& parts, double trim)
{
    std::set<int> used;
    for (const CutPart& p : parts)
        if (p.sheetNo != 0)
            used.insert(p.sheetNo);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const CutPart& p = parts[i];
        if (p.sheetNo != 0)
            continue;
        for (const CutSheet& s : sheets) {
            // Only sheets that hold no part are considered.
            if (used.count(s.sheetNo))
                continue;
            const double length = s.length - 2 * trim;
            const double width = s.width - 2 * trim;
            // The part fits the sheet's area inside the trim as given, or turned if it may turn.
            // The kerf plays no part here, since a free sheet has no neighbour.
            const bool fits = (p.length <= length && p.width <= width)
                              || (p.mayTurn && p.width <= length && p.length <= width);
            if (fits)
                return ::testing::AssertionFailure()
                       << "part #" << i << " (NBDET " << p.partId << ", " << p.length << " x " << p.width
                       << ") is not placed while sheet " << s.sheetNo << " (" << s.length << " x " << s.width
                       << ") stays free";
        }
    }
    return ::testing::AssertionSuccess();
}

LayoutCounts CountLayout(const std::vector<CutPart>& parts)
{
    LayoutCounts counts;
    std::set<int> used;
    for (const CutPart& p : parts) {
        if (p.sheetNo == 0)
            ++counts.unplaced;
        else
            used.insert(p.sheetNo);
    }
    // Sheets are counted as distinct sheet numbers among the placed parts.
    counts.sheetsUsed = static_cast<int>(used.size());
    return counts;
}

// Google Test finds this PrintTo and uses it to show LayoutCounts in failure messages.
void PrintTo(const LayoutCounts& c, std::ostream* out)
{
    *out << "{unplaced " << c.unplaced << ", sheets " << c.sheetsUsed << "}";
}

} // namespace cut::test

namespace cut {
// This sits in namespace cut beside Fitness, so Google Test finds it by argument-dependent lookup.
void PrintTo(const Fitness& f, std::ostream* out)
{
    *out << "{unplaced " << f.unplaced << ", sheets " << f.sheetsUsed << ", extent " << f.extent << "}";
}
} // namespace cut
