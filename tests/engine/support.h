#pragma once
// Fixtures shared by the engine tests: a scratch folder, a DBF writer that
// makes tables in the published dBase/FoxPro layout, a message catcher, and
// the layout check applied to every placement run.

#include "placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace cut::test {

// Sets (or, with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A shared library loaded for a test, as a program loads it; unloaded at the
// end of the scope. The one place of the tests that knows the platform's
// loader (the engine tests link no Qt, whose QLibrary would do).
class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    bool loaded() const { return m_handle != nullptr; }
    // Why loading failed.
    const std::string& error() const { return m_error; }
    // The exported symbol NAME, or nullptr. Fn is the entry's function type.
    template <typename Fn>
    Fn* entry(const char* name) const { return reinterpret_cast<Fn*>(address(name)); }
    bool exports(const char* name) const { return address(name) != nullptr; }

private:
    using Address = void (*)();
    Address address(const char* name) const;
    void* m_handle = nullptr;
    std::string m_error;
};

// A fresh folder removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder with a trailing "/".
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

struct DbfFieldSpec {
    std::string name;
    char type = 'N';
    int length = 10;
    int decimals = 0;
};

// A cell: a number (formatted with the field's decimals, right-aligned) or the
// raw text of the field (padded with blanks on the right).
using DbfCell = std::variant<double, std::string>;

struct DbfRowSpec {
    std::vector<DbfCell> cells;
    bool deleted = false;
};

struct DbfSpec {
    std::uint8_t version = 0x03;
    std::uint8_t tableFlags = 0;
    std::vector<DbfFieldSpec> fields;
    std::vector<DbfRowSpec> rows;
    bool endOfFileMark = true;
    // Visual FoxPro only: field offsets written into the descriptors, in field
    // order (empty: consecutive from byte 1).
    std::vector<int> vfpOffsets;
};

std::string MakeDbf(const DbfSpec& spec);
void WriteDbf(const std::string& path, const DbfSpec& spec);

// The engine's three tables with the fields the main program's tables have.
DbfSpec DetailsTable(const std::vector<std::vector<double>>& rows);  // G1 G2 COUNT NBDET VID
DbfSpec MaterialsTable(const std::vector<std::vector<double>>& rows); // G1 G2 COUNT NBLST
DbfSpec ResultTable(const std::vector<std::vector<double>>& rows = {}); // NBDET NBLST NUM X Y VID

struct ResultRow {
    int nbdet = 0;
    int nblst = 0;
    int num = 0;
    double x = 0;
    double y = 0;
    int vid = 0;
    bool deleted = false;
};
std::vector<ResultRow> ReadResultTable(const std::string& path);

// Collects what the engine shows while it lives.
class MessageCatcher {
public:
    MessageCatcher();
    ~MessageCatcher();
    struct Message {
        std::string text;
        std::string caption;
        bool operator==(const Message&) const = default;
        // A failed comparison shows the texts, not the bytes of the object.
        friend void PrintTo(const Message& m, std::ostream* os) { *os << m.caption << ": " << m.text; }
    };
    const std::vector<Message>& messages() const;
    void clear();
};

// Every placed piece lies on an existing sheet inside its trim, lies turned
// only when it may, and keeps at least a kerf from every other piece on its
// sheet along x or along y (the guillotine cuts guarantee that; with a kerf of
// 0 it means that pieces do not overlap). Unplaced pieces carry -1, -1, sheet 0
// and lie as given.
::testing::AssertionResult LayoutIsValid(const std::vector<CutSheet>& sheets, const std::vector<CutPart>& parts,
                                         double trim, double kerf);

// No piece is left unplaced while a sheet that holds no piece would take it
// inside its trim, as given or, when it may turn, turned.
::testing::AssertionResult NoPieceLeftBesideAFreeSheet(const std::vector<CutSheet>& sheets,
                                                       const std::vector<CutPart>& parts, double trim);

// Pieces left out and sheets used by the laid-out parts.
struct LayoutCounts {
    int unplaced = 0;
    int sheetsUsed = 0;
    auto operator<=>(const LayoutCounts&) const = default;
};
LayoutCounts CountLayout(const std::vector<CutPart>& parts);
void PrintTo(const LayoutCounts& c, std::ostream* out);

// The same check on the rows of a result table; KINDS maps NBDET to the
// part kind's (G1, G2) and may-turn flag, TOLERANCE covers the rounding of
// the table's decimals.
struct PartKind {
    int nbdet;
    double g1;
    double g2;
    bool mayTurn;
};
::testing::AssertionResult ResultIsValid(const std::vector<CutSheet>& sheets, const std::vector<PartKind>& kinds,
                                         const std::vector<ResultRow>& rows, double trim, double kerf,
                                         double tolerance);

} // namespace cut::test

namespace cut {
// Readable fitness in failure messages.
void PrintTo(const Fitness& f, std::ostream* out);
} // namespace cut
