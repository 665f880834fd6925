#pragma once
// The rules of the three directories without their windows: material kinds
// (RGRP), edge bands (RKRM) and units of measure (RUNITS) — their lists,
// saving, and deleting with its questions and refusals.

#include "CardSupport.h"

#include <optional>

namespace sarnelo {

// Sorting by a click on a column title: the signed index becomes +column
// when the previous one was 0 or negative, else -column, so successive
// clicks alternate ascending and descending whichever column is clicked.
int nextSortIndex(int previous, int clickedColumn);
// " ORDER BY field" for a positive index, the same + " DESC" for a negative
// one, nothing for 0 or no field.
QString orderByClause(const QString& field, int sortIndex);

// ------------------------------------------------------ material kinds

QString kindsSql(const QString& sortField, int sortIndex);

// The edit panel of a kind, as texts and choices.
struct KindDraft {
    QString tmat, mat;
    QString g3Text = QStringLiteral("0");
    QString picFile;
    int unit = 0;                // 0 "кв.м.", 1 "п.м."
    bool inUse = false;          // TIP 0
    bool ownSettings = false;    // CHGN
    QString trimText = QStringLiteral("0");   // LKR
    QString kerfText = QStringLiteral("0");   // LREZ
};
// The panel filled from a kind row (thickness "0.00", trim and kerf "0.#").
KindDraft kindDraftFrom(const RecordSet& kind);

enum KindField { KindThickness = 1, KindTrim, KindKerf };

inline const char* const kKindBadParameters =
    "Запись вида материала в справочник невозможна. Неправильно введены параметры материала";

// "Запись": refuses a kind without type or material or with a thickness not
// above 0 (and names a trim or kerf that is not a number); otherwise writes
// the row (appended when nbgrp is 0) and returns its key in *savedKey.
std::optional<FieldProblem> saveKind(const Database& db, int nbgrp, const KindDraft& draft, int* savedKey);

QString kindInUseRefusal(const QString& tmat, const QString& mat, double g3);
QString kindDeleteQuestion(const QString& tmat, const QString& mat, double g3);
// A kind in use is refused; any other is deleted on "Да". True when deleted.
bool deleteKind(const Database& db, const RecordSet& kind);

// -------------------------------------------------------- edge bands

RecordSet loadEdges(const Database& db);
QString edgeDeleteQuestion(const QString& name, double g3);
bool deleteEdge(const Database& db, const RecordSet& edge);
// Writes name, thickness and picture file (appended when key is 0). A
// thickness that is not a number refuses the save with its message.
std::optional<FieldProblem> saveEdge(const Database& db, int key, const QString& name, const QString& thicknessText,
                                     const QString& picFile, int* savedKey);

// -------------------------------------------------------- units

RecordSet loadUnits(const Database& db);
QString unitDeleteQuestion(const QString& fullName, const QString& shortName);
bool deleteUnit(const Database& db, const RecordSet& unit);
int saveUnit(const Database& db, int key, const QString& fullName, const QString& shortName);

} // namespace sarnelo
