#pragma once
// The commands of the main window on its two lists that need no window:
// deleting and moving one record or the marked ones, marks, the orientation
// change of marked parts, the storage-cell commands and the revision of the
// bookkeeping flags. Questions and messages go through the dialog service;
// a function that returns true has changed the data, and the caller reloads
// its lists.

#include "common/Database.h"

#include <functional>

namespace sarnelo {

class ProgressSink;

// ------------------------------------------------------------ texts

QString deletePartQuestion(const RecordSet& part);
QString deleteStockQuestion(const RecordSet& sheet);
QString movePartQuestion(const RecordSet& part, int list);
QString moveStockQuestion(const RecordSet& sheet, int list);
QString moveMarkedPartsQuestion(int list);
QString moveMarkedStockQuestion(int list);

extern const char* const kDeleteMarkedPartsQuestion;
extern const char* const kDeleteMarkedStockQuestion;
extern const char* const kDeletingPartsCaption;
extern const char* const kDeletingStockCaption;
extern const char* const kOrientationQuestion;
extern const char* const kRevisionQuestion;
extern const char* const kRevisionCaption;
extern const char* const kRevisionDone;
extern const char* const kOnlyRemnantsMessage;

// The thickness G3 marks rows being deleted; no real row uses it.
inline constexpr int kDeleteMarker = -9999;

// ------------------------------------------------- one record

// "Удалить": asks, re-reads the current row by its key and deletes it when it
// is still there, then recomputes the flags (parts: the order's and the
// kind's; stock: frees its storage cell first, then the kind's flag).
// True when the user said Yes.
bool deleteCurrentPart(const Database& db, const RecordSet& current);
bool deleteCurrentStock(const Database& db, const RecordSet& current);

// "Переместить": asks, re-reads the row by its key and moves it to the other
// list; the kind is marked in use. True when the user said Yes.
bool moveCurrentPart(const Database& db, const RecordSet& current, int list);
bool moveCurrentStock(const Database& db, const RecordSet& current, int list);

// --------------------------------------------------- marked rows

// Toggles the mark of the current row and saves it at once.
void toggleMark(RecordSet& rows);
// Sets or clears the mark of every row of the list and goes to the first row.
void setAllMarks(const Database& db, RecordSet& rows, bool marked);

// Moves every marked row of the shown list to the other list; the marks
// stay. True when the user said Yes.
bool moveMarkedParts(const Database& db, RecordSet& rows, int list);
bool moveMarkedStock(const Database& db, RecordSet& rows, int list);

// Deletes every marked row of the shown list (nothing on an empty list):
// the rows get the marker thickness, then every row with the marker is
// deleted; the usage flags are recomputed (also when nothing was marked)
// and `reload` rereads the window's lists before the progress ends.
// Deleted remnants leave their storage cells free.
bool deleteMarkedParts(const Database& db, RecordSet& rows, ProgressSink& progress,
                       const std::function<void()>& reload);
bool deleteMarkedStock(const Database& db, RecordSet& rows, ProgressSink& progress,
                       const std::function<void()>& reload);

// "Изменить ориентацию на отмеченные детали": turns every marked part whose
// grain matters (CUSTID 0 or 1). True when the user said Yes.
bool changeOrientation(const Database& db, RecordSet& rows);

// The values of a part row turned by 90 degrees: texture code and letter,
// the sizes and allowances, the side pairs, the technology code. Used for
// the orientation change; the row must be in edit mode.
void turnPartRow(RecordSet& part);

// ---------------------------------------------------- storage cells

// "Положить в ячейку хранения": true when the current row is a remnant
// without a cell (the caller opens the cells directory); a sheet gets the
// message that only remnants go into cells.
bool mayPutIntoCell(const RecordSet& current);
// "Убрать из ячейки хранения": the cell holding the row becomes free and the
// row loses its cell number.
void takeFromCell(const Database& db, RecordSet& current);

// ----------------------------------------------------------- revision

// "Ревизия базы данных деталей и материалов": asks; recomputes the flags of
// kinds and orders, rewrites PK and ORN of every part, lets `reload` reread
// the lists and reports success. True when the user said Yes.
bool runRevision(const Database& db, ProgressSink& progress, const std::function<void()>& reload);

} // namespace sarnelo
