/*
 * Renders the cutting-map printouts of one variant to a PDF file. After parsing, printMaps refuses
 * to run without a QGuiApplication and resolves the printout, either from --style or from the
 * settings' RasCol. It then finds the variant and its sections, builds a maps::MapDocument and
 * hands it to pages::writePdf. The database is closed once the document is built, before the PDF
 * is written.
 */
#include "PrintCommands.h"

#include "common/Database.h"
#include "common/Files.h"
#include "common/Format.h"
#include "database/Connection.h"
#include "plugins/map_printouts/MapPages.h"
#include "plugins/map_printouts/MapPainter.h"
#include "plugins/pages/PageOutput.h"

#include <QGuiApplication>

namespace sarnelo::cli {

bool needsPages(const QString& command)
{
    return command == QLatin1String("print-maps") || command == QLatin1String("report");
}

namespace {

using maps::Printout;

struct Options {
    QString dir;
    QString variant;
    QString section;     // "TMAT;MAT;G3", empty for every section
    QString style;       // empty: the settings' RasCol
    QString pdf;
};

// Every option after the directory takes a value, and the value check comes before the name check.
// So an unknown option in last place is reported as having no value.
Options parse(const QStringList& args)
{
    if (args.isEmpty())
        throw PrintMapsUsage{QStringLiteral("print-maps: нужен каталог базы данных")};
    Options o;
    o.dir = args[0];
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        if (i + 1 >= args.size())
            throw PrintMapsUsage{QStringLiteral("print-maps: у %1 нет значения").arg(a)};
        const QString v = args[++i];
        if (a == QLatin1String("--variant"))
            o.variant = v;
        else if (a == QLatin1String("--section"))
            o.section = v;
        else if (a == QLatin1String("--style"))
            o.style = v;
        else if (a == QLatin1String("--pdf"))
            o.pdf = v;
        else
            throw PrintMapsUsage{QStringLiteral("print-maps: неизвестный аргумент \"%1\"").arg(a)};
    }
    if (o.variant.isEmpty() || o.pdf.isEmpty())
        throw PrintMapsUsage{QStringLiteral("print-maps: нужны --variant НАЗВАНИЕ и --pdf ФАЙЛ")};
    static const QStringList styles = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("blocks")};
    if (!o.style.isEmpty() && !styles.contains(o.style))
        throw PrintMapsUsage{QStringLiteral("print-maps: --style ожидает 1, 2, 3, 4 или blocks, получено \"%1\"")
                                 .arg(o.style)};
    // Exactly three ;-separated parts are required, which lets the section loop index kind[0] to
    // kind[2].
    if (!o.section.isEmpty() && o.section.split(';').size() != 3)
        throw PrintMapsUsage{QStringLiteral("print-maps: --section ожидает ТИП;МАТЕРИАЛ;ТОЛЩИНА")};
    return o;
}

Printout printoutOf(const QString& style, const Database& db)
{
    if (style == QLatin1String("blocks"))
        return Printout::Kr3;
    if (style.isEmpty())
        return maps::printoutForRasCol(openSettings(db).i("RasCol"));
    // Styles 1 to 4 become 0 to 3, the same numbering as RasCol in the default case. For example,
    // --style 2 gives printoutForRasCol(1).
    return maps::printoutForRasCol(style.toInt() - 1);
}

} // namespace

int printMaps(const QStringList& args, QTextStream& out)
{
    const Options o = parse(args);
    // Drawing pages needs fonts, which only a QGuiApplication provides.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw DbError(QStringLiteral("print-maps: страницы рисуются только в программе с графикой"));
    Database db = connectDatabase(normalizedLocation(o.dir), QStringLiteral("sarnelo-cli-print"));
    const Printout printout = printoutOf(o.style, db);

    // The variant by name: a current one before an archived one of the same name.
    RecordSet variant = db.select(QStringLiteral("select NBVR from RVR where VNAME = ? order by OV, NBVR"), {o.variant});
    if (variant.isEmpty())
        throw DbError(QStringLiteral("Нет варианта раскроя с названием \"%1\"").arg(o.variant));
    const qint64 nbvr = variant.i64("NBVR");

    // The sections: the one named, or every section that used sheets (that
    // has blocks, for the blocks).
    QVector<qint64> sections;
    RecordSet rs = db.select(QStringLiteral("select * from RVRT where NBVR = ? order by NBVRT"), {nbvr});
    const QStringList kind = o.section.split(';');
    for (rs.first(); !rs.eof(); rs.next()) {
        if (!o.section.isEmpty()) {
            // Thicknesses are compared after fmt::thickness formatting, and a decimal comma is
            // accepted. So 16,0 and 16 both match a G3 of 16.
            if (rs.str("TMAT") == kind[0] && rs.str("MAT") == kind[1] &&
                fmt::thickness(rs.d("G3")) == fmt::thickness(kind[2].trimmed().replace(',', '.').toDouble()))
                sections << rs.i64("NBVRT");
        } else if (printout == Printout::Kr3) {
            if (db.scalar(QStringLiteral("select count(*) from RVDET where NBVRT = ? and CHBL <> 0"),
                          {rs.i64("NBVRT")}).toInt() > 0)
                sections << rs.i64("NBVRT");
        } else if (rs.d("ISPLST") != 0) {
            sections << rs.i64("NBVRT");
        }
    }
    // Without --section an empty list is allowed; it leads to the title-only page below.
    if (!o.section.isEmpty() && sections.isEmpty())
        throw DbError(QStringLiteral("В варианте \"%1\" нет раздела %2").arg(o.variant, o.section));

    maps::MapDocument doc;
    if (printout == Printout::Kr7) {
        // Kr7 is loaded in one call for the whole variant, with 0 as the section. It gets an empty
        // list when no section was named.
        doc = maps::loadMapDocument(db, printout, nbvr, 0, o.section.isEmpty() ? QVector<qint64>{} : sections);
        if (doc.unplacedParts)
            out << "Внимание! В варианте раскроя присутствуют неразмещенные детали.\n";
    } else {
        for (const qint64 nbvrt : sections) {
            maps::MapDocument one = maps::loadMapDocument(db, printout, nbvr, nbvrt);
            // The first loaded document supplies the printout and title; later ones only add their
            // pages.
            if (doc.pages.isEmpty())
                doc = one;
            else
                doc.pages += one.pages;
        }
        if (doc.pages.isEmpty()) {
            // Nothing to print: the title alone, as the printout does.
            maps::MapPage empty;
            empty.printout = printout;
            empty.title = maps::printoutTitle(printout, o.variant);
            doc.printout = printout;
            doc.title = empty.title;
            // The title page is laid out like any other page before it is added.
            maps::placeTexts(empty);
            doc.pages << empty;
        }
    }
    db.close();

    // The document is moved into the page wrapper, so doc is not used after this line.
    const maps::MapPageDocument pages(std::move(doc));
    QString error;
    if (!pages::writePdf(pages, o.pdf, &error))
        throw DbError(error);
    out << "Карты раскроя (" << maps::entryName(printout) << "): страниц " << pages.pageCount() << " в " << o.pdf
        << "\n";
    return 0;
}

} // namespace sarnelo::cli
