/*
 * Turns the arguments of the report command into a PDF file. parse reads the arguments into
 * Options and checks them. reportCommand then makes sure a GUI application is running and opens
 * the database. The Stock and Parts kinds are driven by filters alone; every other kind needs a
 * variant, which variantRequest resolves to an NBVR and an NBVRT. The report is built, the
 * database is closed, and the pages are written with pages::writePdf.
 */
#include "ReportCommands.h"

#include "CommandSupport.h"
#include "common/Format.h"
#include "plugins/pages/PageOutput.h"
#include "plugins/reports/Reports.h"

#include <QGuiApplication>

namespace sarnelo::cli {
namespace {

using reports::ReportKind;

// The parsed arguments; filters reach the report only for Stock and Parts, while section either
// fills filters or picks a section of the variant.
struct Options {
    QString dir;
    ReportKind kind = ReportKind::Stock;
    QString variant, section, pdf;
    reports::SourceFilters filters;
};

// Accepts only an integer within low..high inclusive, so "--status 3" is refused because its range
// is 0..2.
int intOption(const QString& name, const QString& value, int low, int high)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < low || v > high)
        throw BadUsage{QStringLiteral("report: %1 ожидает число от %2 до %3, получено \"%4\"")
                           .arg(name).arg(low).arg(high).arg(value)};
    return v;
}

Options parse(const QStringList& args)
{
    if (args.size() < 2)
        throw BadUsage{QStringLiteral("report: нужны каталог базы данных и вид отчета")};
    Options o;
    o.dir = dirArg(args[0]);
    const std::optional<ReportKind> kind = reports::kindByName(args[1]);
    if (!kind)
        throw BadUsage{QStringLiteral("report: вид отчета \"%1\" неизвестен; возможны %2")
                           .arg(args[1], reports::kindNames().join(QStringLiteral(", ")))};
    o.kind = *kind;
    // Every option takes the next argument as its value, so an option left last is an error; an
    // option given twice keeps its later value.
    for (int i = 2; i < args.size(); ++i) {
        const QString a = args[i];
        if (i + 1 >= args.size())
            throw BadUsage{QStringLiteral("report: у %1 нет значения").arg(a)};
        const QString v = args[++i];
        if (a == QLatin1String("--variant"))
            o.variant = v;
        else if (a == QLatin1String("--section"))
            o.section = v;
        else if (a == QLatin1String("--pdf"))
            o.pdf = v;
        else if (a == QLatin1String("--list"))
            o.filters.list = intOption(a, v, 0, 1);
        else if (a == QLatin1String("--status"))
            o.filters.status = intOption(a, v, 0, 2);
        else if (a == QLatin1String("--order"))
            o.filters.order = v;
        else
            throw BadUsage{QStringLiteral("report: неизвестный аргумент \"%1\"").arg(a)};
    }
    if (o.pdf.isEmpty())
        throw BadUsage{QStringLiteral("report: нужен --pdf ФАЙЛ")};
    // The section must split into exactly three parts: "A;B" gives 2 and "A;B;C;D" gives 4, and
    // both are refused.
    if (!o.section.isEmpty() && o.section.split(';').size() != 3)
        throw BadUsage{QStringLiteral("report: --section ожидает ТИП;МАТЕРИАЛ;ТОЛЩИНА")};
    // Stock and Parts need no variant, and reportCommand does not use one given to them.
    const bool source = o.kind == ReportKind::Stock || o.kind == ReportKind::Parts;
    if (!source && o.variant.isEmpty())
        throw BadUsage{QStringLiteral("report: отчету \"%1\" нужен --variant НАЗВАНИЕ").arg(args[1])};
    if (source && !o.section.isEmpty()) {
        const QStringList k = o.section.split(';');
        o.filters.tmat = k[0];
        o.filters.mat = k[1];
        // Only the thickness is trimmed; the type and material are kept as written.
        o.filters.thickness = k[2].trimmed();
    }
    return o;
}

// Type and material must match exactly, and the thickness matches when both values come out the
// same through fmt::thickness. A third part that fmt::parseNumber rejects never matches.
bool sameKind(const RecordSet& rs, const QStringList& kind)
{
    double g3 = 0;
    return rs.str("TMAT") == kind[0] && rs.str("MAT") == kind[1] && fmt::parseNumber(kind[2], &g3) &&
           fmt::thickness(rs.d("G3")) == fmt::thickness(g3);
}

// The variant by name (a current one before an archived one) and its section:
// the one named, else the first that used sheets, else the first.
reports::ReportRequest variantRequest(const Database& db, const Options& o)
{
    reports::ReportRequest r;
    // Several variants may share a name; the query's order decides, and the RecordSet stands on
    // its first row.
    RecordSet variant = db.select(QStringLiteral("select NBVR from RVR where VNAME = ? order by OV, NBVR"), {o.variant});
    if (variant.isEmpty())
        throw DbError(QStringLiteral("Нет варианта раскроя с названием \"%1\"").arg(o.variant));
    r.nbvr = variant.i64("NBVR");
    RecordSet rs = db.select(QStringLiteral("select * from RVRT where NBVR = ? order by NBVRT"), {r.nbvr});
    const QStringList kind = o.section.split(';');
    // Zero means none found yet, so a section whose NBVRT is 0 would never be picked.
    qint64 first = 0, used = 0;
    for (rs.first(); !rs.eof(); rs.next()) {
        // A named section ends the walk at its first match, and first and used stay unset.
        if (!o.section.isEmpty()) {
            if (sameKind(rs, kind)) {
                r.nbvrt = rs.i64("NBVRT");
                break;
            }
            continue;
        }
        if (!first)
            first = rs.i64("NBVRT");
        if (!used && rs.d("ISPLST") != 0)
            used = rs.i64("NBVRT");
    }
    if (!o.section.isEmpty() && r.nbvrt == 0)
        throw DbError(QStringLiteral("В варианте \"%1\" нет раздела %2").arg(o.variant, o.section));
    // A variant without sections leaves nbvrt at 0.
    if (o.section.isEmpty())
        r.nbvrt = used ? used : first;
    return r;
}

} // namespace

int reportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Options o = parse(args);
    // The check comes after parse, so argument errors are reported even without a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw DbError(QStringLiteral("report: страницы рисуются только в программе с графикой"));
    Database db = openDb(o.dir);
    reports::ReportRequest request;
    if (o.kind == ReportKind::Stock || o.kind == ReportKind::Parts)
        request.filters = o.filters;
    else
        request = variantRequest(db, o);
    std::optional<reports::Report> report;
    // Only a ReportMessage becomes text on err and exit code 1, with no PDF written; other
    // exceptions pass to the caller.
    try {
        report = reports::buildReport(db, o.kind, request);
    } catch (const reports::ReportMessage& e) {
        err << e.message() << "\n";
        return 1;
    }
    // The database is closed before painting; the built report is all the document is made from.
    db.close();
    if (!report)
        throw DbError(QStringLiteral("Отчет не построен: раздел варианта не найден"));
    const reports::ReportDocument doc(*report);
    QString error;
    if (!pages::writePdf(doc, o.pdf, &error))
        throw DbError(error);
    out << report->title.trimmed() << ": страниц " << doc.pageCount() << " в " << o.pdf << "\n";
    return 0;
}

} // namespace sarnelo::cli
