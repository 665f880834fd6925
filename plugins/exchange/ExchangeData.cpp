/*
 * Builds the filtered selects of parts, stock and sections that the exports read, and holds the
 * file helpers they share: joining a target path, finding the template folder, copying a template
 * into an empty table, rounding sizes and writing files. Each filter helper appends its SQL clause
 * and its parameter together, so the placeholders and the parameter list stay in the same order.
 * copyTemplate makes any missing templates and then retries the lookup once.
 */
#include "ExchangeData.h"

#include "common/Files.h"
#include "common/Format.h"
#include "common/dbf/CodePage.h"
#include "cutting/Interchange.h"
#include "database/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cfenv>
#include <cmath>

namespace sarnelo::exchange {

QString allFilter()
{
    return QStringLiteral("Все");
}

int settingsOv(const Database& db)
{
    RecordSet cnf = openSettings(db);
    return cnf.i("OV");
}

namespace {

// The clause and its value are added in one step, so the nth "?" always meets the nth parameter;
// an unset filter (empty or "Все") adds neither.
void addTextCondition(QString& sql, QVariantList& params, const char* column, const QString& value)
{
    if (!ListFilters::isSet(value))
        return;
    sql += QStringLiteral(" and (%1 = ?)").arg(QLatin1String(column));
    params << value;
}

// A thickness of 0 means no filter. Otherwise G3 is compared with the half-even rounding of the
// value: 18.4 gives 18, 18.5 gives 18 and 19.5 gives 20.
void addThickness(QString& sql, QVariantList& params, double thickness)
{
    if (thickness == 0)
        return;
    sql += QStringLiteral(" and (G3 = ?)");
    params << double(roundEven(thickness));
}

} // namespace

RecordSet selectParts(const Database& db, int ov, const ListFilters& f)
{
    // OV is always the first parameter; the optional clauses follow it in the order they are
    // added.
    QString sql = QStringLiteral("select * from RDET where (OV = ?)");
    QVariantList params = {ov};
    addTextCondition(sql, params, "CUSTNUM", f.order);
    addTextCondition(sql, params, "TMAT", f.tmat);
    addTextCondition(sql, params, "MAT", f.mat);
    addThickness(sql, params, f.thickness);
    sql += QStringLiteral(" order by NP, NBDET");
    return db.select(sql, params);
}

RecordSet selectStock(const Database& db, int ov, const ListFilters& f)
{
    QString sql = QStringLiteral("select * from RLST where (OV = ?)");
    QVariantList params = {ov};
    addTextCondition(sql, params, "TMAT", f.tmat);
    addTextCondition(sql, params, "MAT", f.mat);
    addThickness(sql, params, f.thickness);
    sql += QStringLiteral(" order by NBLST");
    return db.select(sql, params);
}

RecordSet selectSections(const Database& db, qint64 nbvr, qint64 nbvrt)
{
    // A non-zero nbvrt narrows the select to that one section of the variant.
    if (nbvrt != 0)
        return db.select(QStringLiteral("select * from RVRT where NBVR = ? and NBVRT = ? order by NBVRT"), {nbvr, nbvrt});
    return db.select(QStringLiteral("select * from RVRT where NBVR = ? order by NBVRT"), {nbvr});
}

QString targetPath(const QString& dir, const QString& file)
{
    // "C:\" + "a.dbf" gives "C:\a.dbf" and "out" + "a.dbf" gives "out/a.dbf". An empty DIR gives
    // the bare file name, a path relative to the working folder.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir + file;
    return dir + QLatin1Char('/') + file;
}

QString templateDir(const QString& progDir)
{
    return files::withSeparator(progDir) + QStringLiteral("DB_SYS/");
}

dbf::DbfTable copyTemplate(const QString& templateFolder, const char* name, const QString& target)
{
    QString source = dbf::findTableFile(templateFolder + QString::fromLatin1(name));
    // When the template is missing, the interchange tables are made in the template folder and the
    // lookup is repeated; a second miss throws.
    if (source.isEmpty()) {
        createInterchangeTables(templateFolder);
        source = dbf::findTableFile(templateFolder + QString::fromLatin1(name));
    }
    if (source.isEmpty())
        throw DbError(QStringLiteral("Не найден шаблон %1 в каталоге %2").arg(QLatin1String(name), templateFolder));
    // QFile::copy does not overwrite an existing file, so the old target is removed first.
    if (QFileInfo(target).exists() && !QFile::remove(target))
        throw DbError(QStringLiteral("Невозможно заменить файл %1").arg(target));
    if (!QFile::copy(source, target))
        throw DbError(QStringLiteral("Невозможно создать файл экспорта %1").arg(target));
    // The copy keeps the template's permissions, so owner write is added before the table is
    // opened read-write.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    dbf::DbfTable table = dbf::DbfTable::open(target, dbf::DbfTable::Access::ReadWrite);
    // Emptying the copy keeps the template's layout and drops its rows.
    table.zap();
    return table;
}

qint64 roundEven(double v)
{
    // nearbyint follows the current rounding mode. The mode is set to nearest (ties to even: 2.5
    // gives 2, 3.5 gives 4) and then restored, so the caller's mode is unchanged.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    return qint64(r);
}

void writeBinaryFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    // QSaveFile writes aside and replaces the file only on commit. A failed open, a short write or
    // a failed commit throws and leaves any earlier file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw DbError(QStringLiteral("Ошибка ввода-вывода: не удалось записать файл %1").arg(path));
}

void writeTextFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    // Every line, the last included, ends with CR LF; an empty list writes an empty file.
    for (const QString& line : lines)
        bytes += dbf::encode(line, dbf::CodePage::Cp1251) + "\r\n";
    writeBinaryFile(path, bytes);
}

} // namespace sarnelo::exchange
