#pragma once
// The simplified technology cards of a section, without windows: the card
// table RPR that lays out the 8 x 3 cards (one row of three cards per table
// row), what stands on each card, and the pages of the three kinds of cards
// (8 x 3 in two forms, 6 x 3, remnants).

#include "ListReports.h"
#include "ReportPages.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <optional>
#include <utility>

namespace sarnelo {
class Database;
class RecordSet;
}

namespace sarnelo::reports {

// The settings that shape the cards (RCNF).
struct CardSettings {
    bool chUtkOst = false;   // cards also for the remnants
    bool ckd = true;         // the drawing-number line
    bool txp = true;         // the operations panel
    bool krm = true;         // the edge panel
    static CardSettings fromSettings(const RecordSet& cnf);
};

// One row of the card table: the sheet and the NUMD of up to three pieces
// (0 = an empty card); a filler row is all zeros.
struct CardRow {
    qint64 kdrx = 0;         // NBLST of the sheet
    int numlst = 0;          // the sheet's NUM
    int n[3] = {0, 0, 0};
    bool operator==(const CardRow& o) const
    {
        return kdrx == o.kdrx && numlst == o.numlst && n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2];
    }
};

struct SheetPieces {
    qint64 nblst = 0;
    int num = 0;
    QVector<double> numd;    // the pieces' NUMD, in card order
};

// The rows for sheets in order: every sheet starts a new row, its pieces fill
// positions 1, 2, 3 of a row and then of further rows; filler rows make the
// count a multiple of 8 (every page full).
QVector<CardRow> cardRows(const QVector<SheetPieces>& sheets);

// Empties RPR and writes the rows of the section (remnants too with
// chUtkOst); returns them.
QVector<CardRow> fillCardTable(const Database& db, qint64 nbvrt, bool withRemnants);
// The rows as RPR holds them, in table order.
QVector<CardRow> readCardTable(const Database& db);

// What stands on an 8 x 3 card.
struct Card8 {
    QString sheet;
    QString caption[3];
    QString value[3];
    QString size = QStringLiteral("   x");
    QString sizeNote = QStringLiteral("(В х П)");
    QString material;
    QString date;
    QString edgeCaption[2] = {QStringLiteral("Вд"), QStringLiteral("Поп")};
    // Row one: sides E, D; row two: sides C, B.
    QString edgeValue[4] = {QStringLiteral("2 _ _"), QStringLiteral("4 _ _"), QStringLiteral("1 _ _"),
                            QStringLiteral("3 _ _")};
    QString operation[4];    // contour, groove, drilling, fastening
};

// The card of a position: piece null (an empty position or no such piece)
// keeps the card empty but for its captions.
Card8 card8(const Piece* piece, const CardRow& row, int form, const QDate& today);

// The operation lines of a part.
QString contourLine(const Piece& p);
QString grooveText(const Piece& p);         // empty when the part has no groove
QString grooveLine(const Piece& p);         // "  Паз  " + the groove text, or empty
// The drilling and fastening lines from UTK.
std::pair<QString, QString> drillingLines(const QString& utk);

// What stands on a 6 x 3 card.
struct Card6 {
    QString sheet, material, edges, prim, order, part, drawing, groove, drilling;
    QString size1, size2;                    // G1DET, G2DET
    QString thick[4];                        // sides D, E (with the length), B, C (with the width)
};
Card6 card6(const Piece& p);
// The edge names of a part, each once: " name1 name2".
QString edgeNames(const Piece& p);

// The pages of the cards of a section. The 8 x 3 cards read the table RPR
// (filled before); form 1 or 2.
Report layoutCards8(const QVector<CardRow>& rows, const QHash<int, Piece>& pieces, int form, const CardSettings& s,
                    const QDate& today);
Report layoutCards6(const QVector<Piece>& pieces);
Report layoutRemnantCards(const QVector<Piece>& remnants, bool archived);

// The whole printouts, as the dialog's buttons make them: nothing for an
// 8 x 3 printout of a section that does not exist.
std::optional<Report> cards8Report(const Database& db, qint64 nbvrt, int form, const QDate& today);
Report cards6Report(const Database& db, qint64 nbvrt);
Report remnantCardsReport(const Database& db, qint64 nbvrt);

} // namespace sarnelo::reports
