#pragma once
// The pages of the cutting-map printouts, without painting and without
// windows: which pages a printout has, and what stands on each of them, at
// which place. Positions are in report units of 1/96 inch; the drawing band
// is 1024 units wide and 607 high, with its origin at its top left, and the
// map's own origin (the sheet's lower-left corner) at its bottom left.
//
// Five printouts: four map styles of the settings (RasCol 0..3) and the
// blocks of a section.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace sarnelo {
class Database;
class RecordSet;
}

namespace sarnelo::maps {

enum class Printout {
    Kr1,   // sectional: order/part-number labels, storage cell, one side list
    Kr2,   // sectional: part numbers, two side columns, orders line
    Kr3,   // the blocks of a section
    Kr5,   // numbered: "№" labels with sizes, statistics, grouped side list
    Kr7,   // numbered, every section of a variant
};

// Report units (1/96 inch) of the bands.
inline constexpr int kHeaderHeight = 59;
inline constexpr int kBandHeight = 607;
inline constexpr int kBandWidth = 1024;
// The area inside the margins of an A4 landscape page (277 x 190 mm).
inline constexpr double kPageWidth = 277 / 25.4 * 96;
inline constexpr double kPageHeight = 190 / 25.4 * 96;

// The exported entry that prints it ("ShowFmPrintKr1" ...).
const char* entryName(Printout p);
// The printout of the map-style setting RasCol (0..3; anything else is the first).
Printout printoutForRasCol(int rasCol);
// The width of the map area: 900 or 830.
int mapWidth(Printout p);
// The numbered printouts label parts "№" + NP and show both sizes.
bool isNumbered(Printout p);

// Rounding to the nearest whole unit, halves to the even neighbour.
int roundEven(double v);

// Report units per millimetre for a sheet (or block) of g1 x g2 in a map
// area of width w and height h: the length fills the width unless the
// height then overflows. 0 when a size is not positive.
double mapScale(double g1, double g2, int w, int h = kBandHeight);

// The settings the printouts read.
struct MapSettings {
    int clrDet = 0, clrOst = 0, clrBlk = 0;   // 0x00BBGGRR
    int fntDet = 0, fntOst = 0, fntBlk = 0;   // 0 black, > 0 white
    bool kr1 = false;                          // edge-banding marks
    bool pr1 = false;                          // groove marks

    static MapSettings fromSettings(const RecordSet& cnf);
};
QColor colourFromValue(int value);

// One laid-out piece as the printouts read it (a row of RVDET, or of RVBDET
// for the parts inside blocks). Sides in the order B, C, D, E.
struct PieceRow {
    double numd = 0;
    double np = 0;
    QString nz;
    double numlst = 0;
    double g1lst = 0, g2lst = 0, g3lst = 0;
    double g1det = 0, g2det = 0;
    double xdet = 0, ydet = 0;
    double gp1 = 0, gp2 = 0, gpk1 = 0, gpk2 = 0;
    qint64 nbdet = 0;
    bool block = false;           // CHBL
    int orn = 2;                  // texture code: 0 along, 1 across, 2 either way
    double edge[4] = {0, 0, 0, 0};
    QString edgeName[4];
    QString groove[4];

    bool isRemnant() const { return nbdet == 0; }
    static PieceRow fromRecord(const RecordSet& rs);
};

// A laid-out sheet (a row of RVLST).
struct SheetRow {
    int num = 0;
    qint64 nbvrt = 0;
    qint64 nblst = 0;
    QString tmat, mat, prim;
    double g1 = 0, g2 = 0, g3 = 0;
    double sdet = 0, srez = 0, skr = 0, sost = 0, pldet = 0, prdet = 0;

    static SheetRow fromRecord(const RecordSet& rs);
};

// ------------------------------------------------------------ what is drawn

enum class FontRole {
    Header,        // the header band: bold, 10 pt
    HeaderSmall,   // page numbers and the statistics line: 8 pt
    Caption,       // a full caption: 8 pt sans
    Number,        // the number alone: 6 pt serif
    Numbered,      // labels of the numbered printouts: 8 pt sans
    Mark,          // edge and groove marks: the band's 10 pt
    List,          // the side lists and the orders line: 8 pt
    ListHeading,   // the heading of the side lists: bold 8 pt
    Dimension,     // the sheet's length and width beside its outline: 8 pt
};

struct Label {
    QString text;
    QPoint at;                 // top left of the label's box
    FontRole font = FontRole::Caption;
    bool rotated = false;      // text running upwards; `at` is the box's top left
    int pixelSize = 0;         // 0: the role's size; smaller where the piece is narrower than the text
};

struct Mark {
    enum Kind { Edge, Groove } kind = Edge;
    int side = 0;              // 0 B, 1 C, 2 D, 3 E
    QString text;
    QPoint at;
};

// Which form a piece's label takes.
enum class LabelForm {
    Full,          // caption with the size (sectional), or "№NP  length" with the rotated width (numbered)
    NumberOnly,    // NUMD alone (sectional), or T alone (numbered): listed beside the map
};

struct DrawnPiece {
    QRect rect;                // in band units
    QColor fill;
    QColor text;               // label and mark colour
    QColor background;         // behind labels and marks
    LabelForm form = LabelForm::Full;
    QVector<Label> labels;
    QVector<Mark> marks;
    bool grain = false;        // the texture runs along the sheet's length (X)
};

// The lists beside the map.
struct SideList {
    QString heading;           // drawn bold at the top right (second and numbered styles)
    QStringList first, second; // columns
    int firstLeft = 0, firstWidth = 0, secondLeft = 0, secondWidth = 0;
    bool rightAligned = false;
};

// A text of the page in its box, fitted: a long value wraps or takes a
// smaller font, and is never cut. Boxes are in report units from the top left
// of the area inside the margins.
struct MapText {
    QRectF box;
    QString text;              // the whole value
    FontRole font = FontRole::Header;
    int pixelSize = 0;         // of the lines
    QStringList lines;
    int align = 0x0001 | 0x0020;   // Qt::AlignLeft | Qt::AlignTop
};

struct MapPage {
    Printout printout = Printout::Kr1;
    // header band
    QString title;
    QString numberCaption;     // "Лист-" or "Блок-"
    QString number;
    QString book;              // "× 3" on the first of three sheets of one layout, cut as one book
    QString tmat, mat;
    QString size;              // "2800x2070x16"
    QString cell;              // storage cell, or the sheet's note in an archived variant
    bool archived = false;
    QString pageText;          // "Страница 1 из 3" (empty for blocks)
    QString statistics;        // numbered printouts only
    // drawing band
    int mapWidth = 900;
    bool hasOutline = false;   // a sheet without pieces prints without it
    QRect outline;
    QColor outlineFill = Qt::white;
    QString lengthText, widthText;   // the sheet's (block's) sizes beside its outline
    QVector<DrawnPiece> pieces;
    SideList list;
    QString ordersLine;        // empty for the printouts without it
    QStringList orders;        // the orders of that line
    // Every text of the header, the side lists and the orders line, as
    // placed and fitted by placeTexts.
    QVector<MapText> texts;
    // The orders that did not fit under the map even in the smallest font:
    // they go on a page of their own after it.
    QStringList ordersLeft;
    bool continuation = false; // a page that carries the orders of the page before
};

struct MapDocument {
    Printout printout = Printout::Kr1;
    QString title;
    QVector<MapPage> pages;
    bool unplacedParts = false;    // the variant printout: some section has parts not placed
};

// --------------------------------------------------------------- the rules

// The label form, labels and the fit of one piece drawn at `r` (band units).
struct LabelResult {
    LabelForm form = LabelForm::Full;
    QVector<Label> labels;
};
LabelResult labelFor(Printout p, const PieceRow& row, const QRect& r);

// Edge-banding and groove marks of one piece drawn at `r`.
QVector<Mark> marksFor(Printout p, const PieceRow& row, const QRect& r, const MapSettings& s);

// The piece's rectangle in the band: x = round(XDET s), bottom = 607 -
// round(YDET s), sizes round(G1DET s) x round(G2DET s), with s from the
// row's own G1LST, G2LST.
QRect pieceRect(const PieceRow& row, int mapWidth);

// The side lists of one page, fed with the pieces in page order.
class SideListBuilder {
public:
    explicit SideListBuilder(Printout p);
    void add(const PieceRow& row, LabelForm form);
    SideList result() const { return m_list; }

private:
    Printout m_printout;
    SideList m_list;
    int m_count = 0;           // unlabelled rows seen (listed or not)
    bool m_overflowShown = false;
};

// The orders of the page's rows, in order of first appearance, remnants aside.
QStringList ordersOf(const QVector<PieceRow>& rows);
// "Заказы № :" with those orders, each followed by ";".
QString ordersLine(const QVector<PieceRow>& rows);

// One page of a sheet printout. pageNumber and pageTotal count the document;
// `book` marks the first sheet of a repeated layout ("× 3").
MapPage buildSheetPage(Printout p, const QString& title, const SheetRow& sheet, const QVector<PieceRow>& rows,
                       const MapSettings& s, int pageNumber, int pageTotal, bool archived, const QString& cell,
                       const QString& book = QString());

// One page of the block printout: the block row and the parts inside it.
MapPage buildBlockPage(const QString& title, const PieceRow& block, const QVector<PieceRow>& parts,
                       const MapSettings& s);

// Places the texts of a page in their boxes and fits them (the builders above
// do it; a page made by hand calls it). Side-list lines that do not fit the
// band's height give way to the printout's pointer to the full list; orders
// that do not fit under the map are left in ordersLeft.
void placeTexts(MapPage& page);
// Sets a smaller font on the labels of a piece that would reach past its
// right edge in their own (the fit test counts characters, not their widths).
void fitLabelsToPiece(DrawnPiece& piece);
// The pages that carry a page's orders left over: its header again and the
// orders over the whole band. None when everything fitted.
QVector<MapPage> continuationPages(const MapPage& page);

// ----------------------------------------------------- from the database

// A printout that cannot be made: the variant or the section does not exist.
class MapError : public std::runtime_error {
public:
    explicit MapError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The pages of a printout: the section nbvrt (Kr1, Kr2, Kr3, Kr5) or the
// sections of variant nbvr that used sheets (Kr7). `sections`, when given,
// limits the variant printout to those sections.
MapDocument loadMapDocument(const Database& db, Printout p, qint64 nbvr, qint64 nbvrt,
                            const QVector<qint64>& sections = {});

// The title at the top left of every page of a variant's printout.
QString printoutTitle(Printout p, const QString& vname);

// "Внимание! В варианте раскроя присутствуют неразмещенные детали. Продолжить печать карт раскроя?"
QString unplacedQuestion();

} // namespace sarnelo::maps
