#pragma once
// The built-in strip engine: lays the pieces of one material kind out on the
// stock pieces of that kind in strips (guillotine columns) of equally wide
// pieces, for the cross, longitudinal and linear cutting methods.
//
// The engine works on two lists filled by the cutting run: the part list (one
// record per part row) and the sheet list (one record per stock row). It
// expands both into one record per physical piece, places the parts and
// leaves the results in the part records. The standard library only: no Qt,
// no database.

#include <cstdint>
#include <string>
#include <vector>

namespace sarnelo::cutting {

// One record type serves both lists. Fields in their fixed order.
struct StripRecord {
    // Part and sheet list: the 1-based row number in the selection as filled;
    // after expansion the 0-based running number of the copy.
    std::int32_t Ordinal = 0;
    // Sheet list: 1-based number of the stock row in the selection, kept by
    // every copy of the row and used to order the stock pieces. Unused for parts.
    std::int32_t RowNo = 0;
    // Part: size across the strips. Sheet: size along which strips are laid (mm).
    double SizeA = 0.0;
    // Part: size along its strip. Sheet: size along each strip (mm).
    double SizeB = 0.0;
    // Number of pieces (parts) or stock pieces (sheets) the row stands for.
    std::int32_t Count = 0;
    // Part: strip number on the current stock piece; -1 free; -999 placed on
    // an earlier stock piece. Unused for sheets.
    std::int32_t Strip = -1;
    // Part: index into the final sheet list of the stock piece the piece lies
    // on; -1 not placed. Unused for sheets.
    std::int32_t Sheet = -1;
    // Part: offset of the piece's strip along the stock piece's SizeA.
    double X = -1.0;
    // Part: offset of the piece inside its strip, along SizeB.
    double Y = -1.0;
    // Part: RDET.NBDET. Sheet: RLST.NBLST.
    std::int32_t Key = 0;
};

using StripList = std::vector<StripRecord>;

// A part record as the cutting run fills it: free, not placed, no position.
StripRecord makePartRecord(std::int32_t ordinal, double sizeA, double sizeB, std::int32_t count,
                           std::int32_t key);

// A sheet record as the cutting run fills it: Ordinal and RowNo both the
// 1-based row number of the stock row.
StripRecord makeSheetRecord(std::int32_t rowNo, double sizeA, double sizeB, std::int32_t count,
                            std::int32_t key);

// Process-wide values of the cutting run for the current material kind.
struct StripSettings {
    double Lrez = 0.0;    // kerf width, mm
    double Lkr = 0.0;     // edge trim on every side of a stock piece, mm
    int KerfInTrim = 0;   // 1: the kerf at the sheet edge is counted in the trim
};

// What the engine tells the cutting-run dialog while it works. Every member
// has a no-op default, and a null pointer is accepted wherever a reporter is.
class StripProgress {
public:
    virtual ~StripProgress() = default;
    // Upper counter: stock pieces (maximum = number of stock pieces,
    // position = 1-based index of the stock piece being laid out).
    virtual void sheetCounter(int maximum, int position) { (void)maximum; (void)position; }
    // Lower counter: strips of the current stock piece.
    virtual void stripCounter(int maximum, int position) { (void)maximum; (void)position; }
    // Status line (UTF-8): "Раскладка деталей на лист № " + 1-based index.
    virtual void statusLine(const std::string& text) { (void)text; }
    // Called once per strip so that the window stays responsive.
    virtual void processEvents() {}
};

// Cross (method 0) and longitudinal (method 1) cutting. The threshold is the
// fill threshold in per cent. On return the part list holds one record per
// piece ordered by Sheet (unplaced pieces first) and the sheet list one record
// per stock piece in the order they were tried; Sheet of a part indexes the
// sheet list. Sizes are restored and positions measured from the stock
// piece's corner. Always returns true.
bool StripCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings,
              StripProgress* progress = nullptr);

// Linear cutting (method 3) of bars: only the lengths (SizeB) carry kerf and
// trim; on return Y is measured from the bar's end past the trim, X is the
// offset across the bar unshifted, and the sizes stay as the engine used them
// (parts SizeB + Lrez, bars SizeB - 2 * Lkr). The cutting run passes 100.
bool LinearCut(StripList& parts, StripList& sheets, double threshold, const StripSettings& settings,
               StripProgress* progress = nullptr);

// The status-line text for the 0-based stock piece index.
std::string sheetStatusText(int sheetIndex);

} // namespace sarnelo::cutting
