// The reports leave the model: PDF files read back with pdftotext, label
// barcodes decoded from the PDF's raster, the command line, the dialogs'
// buttons and the plug-in's entries.

#include "ReportFixture.h"

#include "cli/Cli.h"
#include "common/DialogService.h"
#include "common/PluginLibrary.h"
#include "database/DemoData.h"
#include "plugins/PluginEntry.h"
#include "plugins/pages/PageOutput.h"
#include "plugins/reports/Code128.h"
#include "plugins/reports/Labels.h"
#include "plugins/reports/ReportDialogs.h"
#include "support/CliCall.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::reports;

namespace {

// Empty when the program is not found on the search path, which the tests use to skip.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Waits up to 60 seconds and returns only the standard output as UTF-8. The exit code is not
// checked.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

using test::CliRun;
using test::runCli;

} // namespace

TEST(ReportPdf, EveryKindIsWrittenAndItsTextReadsBack)
{
    if (tool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    test::ReportFixture f;
    // The fixture's database is closed before the command line opens the same folder.
    f.db.close();
    QTemporaryDir out;
    struct Case {
        const char* kind;
        QStringList extra;
        QStringList texts;
    };
    // Each case runs one report kind for variant "Неделя" into its own PDF, with extra options,
    // and lists texts the extracted text must contain.
    const Case cases[] = {
        {"stock", {}, {"Основной список исходных материалов", "ЛДСП Белый 16 (мм.)", "A-3", "Страница 1"}},
        {"stock", {"--status", "2", "--section", "ЛДСП;Белый;16"}, {"Статус [Остатки]", "600.5"}},
        {"parts", {"--order", "К-101"}, {"по заказу № К-101", "1.25"}},
        {"sheets", {}, {"Приложение № 1 к сарнелоной карте по разделу варианта [ Неделя ]", "ЛИСТ № 1", "Цоколь"}},
        {"sheets-all", {}, {"Приложение № 1 к сарнелоным картам по варианту Неделя"}},
        {"unplaced", {}, {"Приложение № 2 неразмещенные детали по разделу варианта Неделя"}},
        {"unplaced-all", {}, {"Кол-во"}},
        {"cards1", {}, {"Габарит:", "600.0x400.0", "К-101.1"}},
        {"cards2", {}, {"Чертеж №:"}},
        {"cards6", {}, {"Наименование:", "Цоколь"}},
        {"remnant-cards", {}, {"1000 x 500"}},
        {"orders", {}, {"Отчет о выполнении заказов Вариант № Неделя", "Периметр деталей 4.00 м."}},
        {"labels", {}, {"Заказ К-101", "Деталь № 1"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString pdf = out.filePath(QStringLiteral("r%1.pdf").arg(++n));
        QStringList args = {"report", f.db.dir(), QString::fromLatin1(c.kind), "--variant", "Неделя", "--pdf", pdf};
        args += c.extra;
        const CliRun r = runCli(args);
        ASSERT_EQ(r.rc, 0) << c.kind << " " << r.err.toStdString();
        // pdftotext keeps words, not the double spaces between them.
        const QString text = runTool(tool("pdftotext"), {"-raw", pdf, "-"}).simplified();
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << c.kind << ": " << t.toStdString() << "\n" << text.left(600).toStdString();
    }
}

TEST(ReportCli, UsageErrorsAndMissingData)
{
    test::ReportFixture f;
    QTemporaryDir out;
    const QString pdf = out.filePath("x.pdf");
    // Usage errors return 2: an unknown kind, a missing variant or output file, and a status out
    // of range.
    EXPECT_EQ(runCli({"report", f.db.dir(), "nonsense", "--pdf", pdf}).rc, 2);
    EXPECT_EQ(runCli({"report", f.db.dir(), "orders", "--pdf", pdf}).rc, 2);   // no variant
    EXPECT_EQ(runCli({"report", f.db.dir(), "stock"}).rc, 2);                  // no file
    EXPECT_EQ(runCli({"report", f.db.dir(), "stock", "--status", "7", "--pdf", pdf}).rc, 2);
    // Data that cannot be found returns 1, and the error names the missing variant.
    const CliRun missing = runCli({"report", f.db.dir(), "orders", "--variant", "Нет такого", "--pdf", pdf});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_TRUE(missing.err.contains("Нет такого"));
    const CliRun section = runCli({"report", f.db.dir(), "sheets", "--variant", "Неделя", "--section", "МДФ;Белый;3",
                                   "--pdf", pdf});
    EXPECT_EQ(section.rc, 1);
    // A section that does not exist leaves no PDF behind.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(Code128, PatternsAndChecksum)
{
    // Every symbol is 11 modules wide, the stop 13; bars first.
    for (int v = 0; v <= 106; ++v) {
        int sum = 0;
        for (const int w : code128::pattern(v))
            sum += w;
        EXPECT_EQ(sum, v == 106 ? 13 : 11) << v;
    }
    // 104 + 48 x 1 + 42 x 2 + 42 x 3 + 17 x 4 + 18 x 5 + 19 x 6 + 35 x 7 = 879 = 8 x 103 + 55.
    EXPECT_EQ(code128::checksum(QStringLiteral("PJJ123C")), 55);
    // A character outside the code's set gives no encoding at all.
    EXPECT_FALSE(code128::encode(QStringLiteral("Ж")));
    // Four characters plus a start and a check symbol make six symbols of six widths each, and the
    // stop adds seven: 43 widths.
    EXPECT_EQ(code128::encode(QStringLiteral("12-3"))->size(), 6 * (4 + 2) + 7);
}

TEST(Labels, OnePerCutPieceAndTheBarcodesScanBack)
{
    test::ReportFixture f;
    const QVector<PartLabel> labels = selectLabels(f.db.db(), f.sectionA);
    // Six parts on the sheets: the remnant and the part not placed get none.
    ASSERT_EQ(labels.size(), 6);
    EXPECT_EQ(labels[0].order, "К-101");
    EXPECT_EQ(labels[0].size, "600 x 400");
    EXPECT_EQ(labels[0].edges, "Кромка: нет");
    QStringList codes;
    for (const PartLabel& l : labels)
        codes << l.code;
    // The label checks above still run when the imaging tools are missing.
    if (tool("pdftoppm").isEmpty() || tool("zbarimg").isEmpty())
        GTEST_SKIP() << "pdftoppm or zbarimg is not installed";
    QTemporaryDir out;
    const QString pdf = out.filePath("labels.pdf");
    ASSERT_TRUE(pages::writePdf(ReportDocument(layoutLabels(labels)), pdf));
    // Only page 1 is rendered, at 300 dpi, into PNG files whose names start with "page".
    runTool(tool("pdftoppm"), {"-r", "300", "-png", "-f", "1", "-l", "1", pdf, out.filePath("page")});
    const QStringList images = QDir(out.path()).entryList({"page*.png"});
    ASSERT_EQ(images.size(), 1);
    QStringList read;
    // zbarimg prints each code as "CODE-128:" followed by the value, so the first 9 characters are
    // cut off.
    for (const QString& line : runTool(tool("zbarimg"), {"-q", out.filePath(images[0])}).split('\n'))
        if (line.startsWith(QLatin1String("CODE-128:")))
            read << line.mid(9);
    // Both lists are sorted because the scan order on the page need not follow the label order.
    read.sort();
    codes.sort();
    EXPECT_EQ(read, codes);
}

namespace {

// Stands in for the user at the modal windows: notes a message box's text
// and closes it, notes a dialog's title and buttons and presses "clicks"
// in it, then closes it.
class ModalUser {
public:
    // The timer polls every 20 ms, so it also acts while a modal loop is running.
    explicit ModalUser(QStringList clicks = {}) : m_clicks(std::move(clicks))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(); });
        m_timer.start();
    }
    QStringList seen;
    QStringList buttons;

private:
    void act()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        // A message box only has its text noted before it is closed.
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen << box->text();
            box->close();
            return;
        }
        // A print preview is noted by its title and closed.
        if (qobject_cast<QPrintPreviewDialog*>(w)) {
            seen << w->windowTitle();
            w->close();
            return;
        }
        if (m_dialogs.contains(w)) {
            w->close();   // back from its report
            return;
        }
        // A new dialog is noted once, with its title and all of its buttons.
        m_dialogs << w;
        seen << w->windowTitle();
        for (QPushButton* b : w->findChildren<QPushButton*>())
            buttons << b->text();
        // std::exchange empties m_clicks, so presses are queued for one dialog only. singleShot
        // runs each press after act returns, letting the report it opens run its own modal loop.
        for (const QString& c : std::exchange(m_clicks, {}))
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == c)
                    QTimer::singleShot(0, b, &QPushButton::click);
        // m_pressedOnce is shared by all dialogs. The first new dialog stays open so its queued
        // presses can run, and any later new dialog is closed as soon as it is noted.
        if (!m_pressedOnce) {
            m_pressedOnce = true;
            return;   // the presses run first
        }
        w->close();
    }
    QStringList m_clicks;
    QList<QWidget*> m_dialogs;
    bool m_pressedOnce = false;
    QTimer m_timer;
};

} // namespace

TEST(ReportDialogs, EveryButtonBuildsItsReport)
{
    test::ReportFixture f;
    QStringList previewed;
    // The previewer only records each report's title, so no preview window opens.
    ReportDialog::setPreviewer([&](const Report& r, QWidget*) { previewed << r.title; });
    RecordingDialogService messages;
    ScopedDialogService scope(messages);

    auto d = variantDialog(f.db.db(), f.week, f.sectionA);
    QStringList captions;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        captions << b->text();
    // Ten report buttons plus "OK".
    ASSERT_EQ(captions.size(), 11);
    EXPECT_EQ(captions.first(), "Приложение  № 1 к карте раскроя по разделу  варианта ");
    EXPECT_EQ(captions.last(), "OK");
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() != QStringLiteral("OK"))
            b->click();
    // Every report button previews exactly one report, and none gives a message.
    EXPECT_EQ(previewed.size(), 10);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(previewed.contains("Отчет о выполнении заказов  Вариант № Неделя"));

    // No variant chosen: the variant-wide buttons give their messages; a
    // section that does not exist gives nothing at all.
    previewed.clear();
    // Variant 0 and section 9999 exist in no table.
    auto none = variantDialog(f.db.db(), 0, 9999);
    for (QPushButton* b : none->findChildren<QPushButton*>())
        if (b->text() != QStringLiteral("OK"))
            b->click();
    EXPECT_EQ(messages.shown, QStringList({chooseVariantMessage(), chooseVariantMessage(),
                                           chooseVariantForOrdersMessage()}));
    // The cards 6 x 3, the remnant cards and the labels: empty reports.
    EXPECT_EQ(previewed.size(), 3);

    previewed.clear();
    SourceFilters filters;
    auto source = sourceDialog(f.db.db(), filters);
    EXPECT_EQ(source->windowTitle(), "Печать исходных деталей и материалов");
    for (QPushButton* b : source->findChildren<QPushButton*>())
        if (b->text() != QStringLiteral("Выход"))
            b->click();
    // The titles are compared exactly, trailing spaces included.
    EXPECT_EQ(previewed, QStringList({"Основной список исходных материалов            ",
                                      "Основной список исходных деталей "}));
    // Restores the default previewer for the following tests.
    ReportDialog::setPreviewer({});
}

TEST(ReportPreview, PrintingWithoutAPrinterGivesTheMessage)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is set up here";
    RecordingDialogService messages;
    ScopedDialogService scope(messages);
    test::ReportFixture f;
    const ReportDocument doc(*buildReport(f.db.db(), ReportKind::Orders, {{}, f.week, 0}));
    bool pressed = false;
    QTimer timer;
    timer.setInterval(20);
    // On the first tick the preview's Print action is found by its translated text and triggered.
    // The next tick closes the preview, which ends showCheckedPreview.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        if (!pressed) {
            for (QAction* a : preview->findChildren<QAction*>())
                if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    a->trigger();
            pressed = true;
            return;
        }
        preview->close();
    });
    timer.start();
    // Blocks in the preview's modal loop until the timer closes it.
    pages::showCheckedPreview(doc, doc.report().title, noPrinterMessage());
    EXPECT_EQ(messages.shown, QStringList{noPrinterMessage()});
}

TEST(OtchetnikPlugin, EntriesOpenTheirDialogs)
{
    // The library is loaded once here only to check its exported entries.
    const QString path = pluginFileName(QStringLiteral(OTCHETNIK_DIR), QStringLiteral("Otchetnik"));
    QLibrary lib(path);
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    // All three entry names must resolve.
    for (const char* entry : {"ShowFmPrintIsx", "ShowFmPrintVar", "ShowFmPrintKrBlok"})
        EXPECT_NE(lib.resolve(entry), nullptr) << entry;
    // The shared code linked into it stays inside it.
    EXPECT_EQ(lib.resolve("_ZN7sarnelo7reports10oneDecimalEd"), nullptr);
    lib.unload();

    test::ReportFixture f;
    const QByteArray dir = f.db.dir().toUtf8();
    {
        // Presses the orders button in the variants dialog, then closes the preview and the
        // dialog.
        ModalUser user({QStringLiteral("Заказы по варианту")});
        const std::optional<int> rc = callPlugin<SarneloVariantEntry>(
            QStringLiteral(OTCHETNIK_DIR), "Otchetnik", "ShowFmPrintVar", dir.constData(), dir.constData(),
            int(f.week), int(f.sectionA), 1);
        EXPECT_EQ(rc, std::optional<int>(0));
        // The dialog's title is seen first, then the title of the report its button opened.
        EXPECT_EQ(user.seen, QStringList({"Печать документов по вариантам раскроя",
                                          "Отчет о выполнении заказов  Вариант № Неделя"}));
    }
    {
        using IsxFn = int (*)(const char*, const char*, const char*, const char*, const char*, int, int, int);
        ModalUser user({QStringLiteral("Набор исходных материалов")});
        // The last three arguments are passed as 0, 2 and 1. Status 2 shows in the expected title
        // as "Остатки".
        const std::optional<int> rc = callPlugin<IsxFn>(QStringLiteral(OTCHETNIK_DIR), "Otchetnik", "ShowFmPrintIsx",
                                                        dir.constData(), "Все", "Все", "18", "Все", 0, 2, 1);
        EXPECT_EQ(rc, std::optional<int>(0));
        EXPECT_EQ(user.seen, QStringList({"Печать исходных деталей и материалов",
                                          "Основной список исходных материалов             Статус [Остатки]"}));
    }
    {
        // No presses: the block-cards dialog is only noted, listed by its buttons and closed.
        ModalUser user;
        callPlugin<SarneloVariantEntry>(QStringLiteral(OTCHETNIK_DIR), "Otchetnik", "ShowFmPrintKrBlok",
                                        dir.constData(), dir.constData(), 0, int(f.sectionA), 1);
        EXPECT_EQ(user.seen, QStringList{"Отчеты по составу блоков"});
        EXPECT_EQ(user.buttons, QStringList({"Карты раскроя блоков по разделу варианта", "Выход"}));
    }
    // A folder without a database: a message, nothing thrown into the host.
    QTemporaryDir empty;
    const QByteArray none = empty.path().toUtf8();
    ModalUser user;
    // The entry still returns 0 and shows exactly one modal window, the message.
    EXPECT_EQ(callPlugin<SarneloVariantEntry>(QStringLiteral(OTCHETNIK_DIR), "Otchetnik", "ShowFmPrintVar",
                                              none.constData(), none.constData(), 1, 1, 1),
              std::optional<int>(0));
    EXPECT_EQ(user.seen.size(), 1);
}
