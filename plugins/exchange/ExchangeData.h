#pragma once
// What the exports and imports of the exchange plug-in share: the lists the
// caller's filters select, the target path of a file, the templates in the
// program's DB_SYS folder and the roundings the other programs expect.

#include "common/Database.h"
#include "common/dbf/DbfTable.h"

#include <QString>
#include <QVector>

namespace sarnelo::exchange {

// "Все": a text filter that selects everything.
QString allFilter();

// The main window's filters. A text filter is set unless it is "Все" or
// empty; the thickness unless it is 0.
struct ListFilters {
    QString tmat;
    QString mat;
    QString order;
    double thickness = 0;

    static bool isSet(const QString& f) { return !f.isEmpty() && f != allFilter(); }
};

// OV of the settings row: the list the main window shows.
int settingsOv(const Database& db);

// The parts list (RDET of the list OV, narrowed by order, type, name and
// thickness rounded to a whole number, ordered by NP), the stock list (RLST,
// type, name and thickness) and a variant's sections (all, or one when nbvrt
// is not 0).
RecordSet selectParts(const Database& db, int ov, const ListFilters& f);
RecordSet selectStock(const Database& db, int ov, const ListFilters& f);
RecordSet selectSections(const Database& db, qint64 nbvr, qint64 nbvrt = 0);

// DIR + FILE with one separator between them: none when DIR already ends with
// one (a drive root such as "C:\" or "/").
QString targetPath(const QString& dir, const QString& file);

// The template folder: DB_SYS in the program folder, with its separator.
QString templateDir(const QString& progDir);

// A new table at TARGET with the layout of the template NAME of the template
// folder (made there first when the installation lacks it), emptied and open
// for writing. The template itself is only read, so two exports never share
// a file in the program folder. An existing TARGET is replaced.
dbf::DbfTable copyTemplate(const QString& templateFolder, const char* name, const QString& target);

// Rounding to a whole number with halves to the even neighbour, as the other
// cutting programs read their sizes.
qint64 roundEven(double v);

// Text written to a file in the Windows code page, lines ended by CR LF.
void writeTextFile(const QString& path, const QStringList& lines);
void writeBinaryFile(const QString& path, const QByteArray& bytes);

} // namespace sarnelo::exchange
