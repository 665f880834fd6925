/*
 * Shared helpers of the cards: the session's database and folders, the RCNF settings, the reading
 * of numeric inputs, texture pictures, the RGRP kind lists and a wrapper that turns database
 * errors into a message. The number readers share one pattern: an empty input gives 0 without
 * complaint, and a bad input fills the caller's optional only while it is still empty, so a window
 * reads every field and then reports the first bad one.
 */
#include "CardSupport.h"

#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/UsageFlags.h"
#include "database/Connection.h"
#include "database/Startup.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace sarnelo {

CardEnvironment CardEnvironment::fromSession()
{
    return {session().db, session().dirs.ProgDir, session().dirs.LibDir};
}

CardSettings readCardSettings(const Database& db)
{
    const RecordSet cnf = openSettings(db);
    CardSettings s;
    s.lkr = cnf.d(QStringLiteral("Lkr"));
    s.lrez = cnf.d(QStringLiteral("Lrez"));
    s.deltaG1 = cnf.d(QStringLiteral("DeltaG1"));
    s.deltaG2 = cnf.d(QStringLiteral("DeltaG2"));
    s.deltaKG1 = cnf.d(QStringLiteral("DeltaKG1"));
    s.deltaKG2 = cnf.d(QStringLiteral("DeltaKG2"));
    s.dialogDet = cnf.str(QStringLiteral("DialogDet"));
    s.clrDet = cnf.i(QStringLiteral("ClrDet"));
    s.clrBlk = cnf.i(QStringLiteral("ClrBlk"));
    s.fntDet = cnf.i(QStringLiteral("FntDet"));
    return s;
}

QString notANumber(const QString& caption)
{
    return QStringLiteral("Значение поля «%1» не является числом").arg(caption);
}

QString notAWholeNumber(const QString& caption)
{
    return QStringLiteral("Значение поля «%1» не является целым числом").arg(caption);
}

// A blank input is 0 and no problem; a bad text also returns 0, and only the first bad field of
// the caller's sequence is kept.
double readDecimal(const QString& text, int field, const QString& caption, std::optional<FieldProblem>& problem)
{
    if (text.trimmed().isEmpty())
        return 0;
    double v = 0;
    if (fmt::parseNumber(text, &v))
        return v;
    if (!problem)
        problem = FieldProblem{field, notANumber(caption)};
    return 0;
}

int readWhole(const QString& text, int field, const QString& caption, std::optional<FieldProblem>& problem)
{
    if (text.trimmed().isEmpty())
        return 0;
    double v = 0;
    // Accepts a number only with no fractional part and within ±2e9, inside int range. "12" gives
    // 12, "12.5" or "3e9" get the whole-number message, and "abc" gets the not-a-number one.
    if (fmt::parseNumber(text, &v) && v == std::floor(v) && std::fabs(v) < 2e9)
        return int(v);
    if (!problem)
        problem = FieldProblem{field, fmt::parseNumber(text, nullptr) ? notAWholeNumber(caption) : notANumber(caption)};
    return 0;
}

int readCardCount(const QString& text, int field, const QString& caption, std::optional<FieldProblem>& problem)
{
    if (text.trimmed().isEmpty())
        return 0;
    int count = 0;
    QString message;
    if (readCount(text, caption, &count, &message))
        return count;
    if (!problem)
        problem = FieldProblem{field, message};
    return 0;
}

bool readThickness(const QString& text, double* g3)
{
    return fmt::parseNumber(text, g3);
}

QString texturePath(const CardEnvironment& env, const QString& fileName)
{
    // The check is on the upper-cased name, so "oak.jpg" passes like "OAK.JPG". The library folder
    // is joined by plain concatenation with no separator added, and a failing name or a missing
    // file falls back to the placeholder.
    const QString upper = fileName.toUpper();
    if (!fileName.isEmpty() && (upper.contains(QLatin1String(".WMF")) || upper.contains(QLatin1String(".JPG")))) {
        const QString path = env.libDir + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return env.progDir + QStringLiteral("nil.wmf");
}

QPixmap loadPicture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // Applies the orientation stored in the image's metadata; a file Qt cannot read gives a null
    // image and so the empty picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

KindLists loadKindLists(const Database& db)
{
    KindLists lists;
    // Each list keeps the first-seen order under this sort. Thicknesses are compared as formatted
    // text.
    RecordSet rs = db.select(QStringLiteral(" select  * FROM RGRP ORDER BY MAT,TMAT,G3"));
    for (rs.first(); !rs.eof(); rs.next()) {
        const QString tmat = rs.str(QStringLiteral("TMAT"));
        const QString mat = rs.str(QStringLiteral("MAT"));
        const QString g3 = fmt::thickness(rs.d(QStringLiteral("G3")));
        if (!lists.types.contains(tmat))
            lists.types << tmat;
        if (!lists.materials.contains(mat))
            lists.materials << mat;
        if (!lists.thicknesses.contains(g3))
            lists.thicknesses << g3;
    }
    return lists;
}

RecordSet findKind(const Database& db, const QString& tmat, const QString& mat, const QString& g3Text)
{
    double g3 = 0;
    // A non-numeric thickness still returns a set, one with no rows from a never-true condition,
    // so callers test isEmpty alike in both cases.
    if (!readThickness(g3Text, &g3))
        return db.select(QStringLiteral("select * from RGRP where 0 = 1"));
    return db.select(QStringLiteral(" select  * FROM RGRP where TMAT = ? and MAT = ? and ") +
                         thicknessEquals(QStringLiteral("G3")),
                     {tmat, mat, g3});
}

bool runGuarded(const std::function<void()>& command)
{
    // Only DbError is caught; any other exception reaches the caller, and work done before the
    // error is not undone here.
    try {
        command();
        return true;
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message()));
    }
    return false;
}

} // namespace sarnelo
