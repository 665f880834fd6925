#pragma once
// Small helpers shared by the strip engine tests: filling the lists the way
// the cutting run does, and running either engine through one signature.

#include "cutting/strip_engine.h"
#include "cutting/strip_oracle.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace sarnelo::cutting::testing {

// A part row (RDET) or stock row (RLST): G1 length, G2 width.
struct Row {
    double G1;
    double G2;
    int CNT;
    int key;
};

enum class Method { Cross = 0, Longitudinal = 1, Linear = 3 };

// One record per row in selection order; the orientation follows the method.
inline StripList partList(const std::vector<Row>& rows, Method method)
{
    StripList list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const bool cross = method == Method::Cross;
        list.push_back(makePartRecord(static_cast<int>(i) + 1, cross ? r.G1 : r.G2, cross ? r.G2 : r.G1,
                                      r.CNT, r.key));
    }
    return list;
}

inline StripList sheetList(const std::vector<Row>& rows, Method method)
{
    StripList list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const bool cross = method == Method::Cross;
        list.push_back(makeSheetRecord(static_cast<int>(i) + 1, cross ? r.G1 : r.G2, cross ? r.G2 : r.G1,
                                       r.CNT, r.key));
    }
    return list;
}

using CutFunction = bool (*)(StripList&, StripList&, double, const StripSettings&);

inline bool shippedStripCut(StripList& p, StripList& s, double t, const StripSettings& c)
{
    return StripCut(p, s, t, c);
}
inline bool shippedLinearCut(StripList& p, StripList& s, double t, const StripSettings& c)
{
    return LinearCut(p, s, t, c);
}

struct Engine {
    std::string name;
    CutFunction stripCut;
    CutFunction linearCut;
};

inline void PrintTo(const Engine& engine, std::ostream* os)
{
    *os << engine.name;
}

inline std::vector<Engine> bothEngines()
{
    return {{"shipped", &shippedStripCut, &shippedLinearCut},
            {"oracle", &oracle::StripCut, &oracle::LinearCut}};
}

// Bit-for-bit equality, so that -0.0 and 0.0 differ and NaN equals NaN.
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string describe(const StripRecord& r)
{
    return "{Ordinal " + std::to_string(r.Ordinal) + ", RowNo " + std::to_string(r.RowNo) + ", SizeA "
        + std::to_string(r.SizeA) + ", SizeB " + std::to_string(r.SizeB) + ", Count "
        + std::to_string(r.Count) + ", Strip " + std::to_string(r.Strip) + ", Sheet "
        + std::to_string(r.Sheet) + ", X " + std::to_string(r.X) + ", Y " + std::to_string(r.Y)
        + ", Key " + std::to_string(r.Key) + "}";
}

inline bool sameRecord(const StripRecord& a, const StripRecord& b)
{
    return a.Ordinal == b.Ordinal && a.RowNo == b.RowNo && sameBits(a.SizeA, b.SizeA)
        && sameBits(a.SizeB, b.SizeB) && a.Count == b.Count && a.Strip == b.Strip && a.Sheet == b.Sheet
        && sameBits(a.X, b.X) && sameBits(a.Y, b.Y) && a.Key == b.Key;
}

// Empty when equal, otherwise the first difference.
inline std::string firstDifference(const StripList& a, const StripList& b, const std::string& what)
{
    if (a.size() != b.size())
        return what + ": " + std::to_string(a.size()) + " records against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameRecord(a[i], b[i]))
            return what + " record " + std::to_string(i) + ": " + describe(a[i]) + " against "
                + describe(b[i]);
    return {};
}

} // namespace sarnelo::cutting::testing
