// The export and import dialogs as the user drives them, and the plug-in's
// entries loaded as the main program loads them.

#include "ExchangeFixture.h"
#include "JetFile.h"

#include "cli/Cli.h"
#include "common/DialogService.h"
#include "plugins/PluginEntry.h"
#include "plugins/exchange/ExportDialog.h"
#include "plugins/exchange/ImportDialog.h"
#include "plugins/exchange/InvertorImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::test;

namespace {

// Tab texts in tab order, so a whole page list is checked in one expectation.
QStringList tabTitles(QTabWidget* t)
{
    QStringList out;
    for (int i = 0; i < t->count(); ++i)
        out << t->tabText(i);
    return out;
}

// First push button under w whose text matches exactly, or null; callers that click it assume it
// exists.
QPushButton* button(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(ExportDialogTest, PartsAndStockPagesAndRun)
{
    ExchangeFixture w;
    w.part({{"NP", 1}, {"G1", 600}, {"G2", 400}});
    w.sheet({{"NLS", "1"}, {"G1", 2800}, {"G2", 2070}});
    // The configured export folder becomes a test folder, which the dialog then shows in its
    // directory field.
    w.db().exec("update RCNF set ExpPath = ?", {w.out("exp")});
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ExportArguments a;
    a.dbDir = w.dbDir();
    a.progDir = w.progDir();
    a.filters.tmat = allFilter();
    a.filters.mat = allFilter();
    a.filters.order = allFilter();
    ExportDialog d(w.db(), a);
    EXPECT_EQ(d.windowTitle(), "Экспорт  данных в другие форматы ");
    EXPECT_EQ(tabTitles(d.pages()), (QStringList{"Экспорт деталей", "Экспорт материалов"}));
    EXPECT_EQ(d.format(), PartFormat::Reidet);
    EXPECT_EQ(d.partsFileEdit()->text(), "Reidet.dbf");
    EXPECT_EQ(d.note(), NoteChoice::OrderAndNumber);
    EXPECT_EQ(d.directoryEdit()->text(), w.out("exp"));
    // Astra changes both the proposed file name and the note choice; going back to Reidet keeps
    // NoteAndOrder, while Cutting 1.94 resets it to OrderAndNumber.
    d.selectFormat(PartFormat::Astra);
    EXPECT_EQ(d.partsFileEdit()->text(), "Det.axf");
    EXPECT_EQ(d.note(), NoteChoice::NoteAndOrder);
    d.selectFormat(PartFormat::Reidet);
    EXPECT_EQ(d.note(), NoteChoice::NoteAndOrder); // Reidet keeps the choice
    d.selectFormat(PartFormat::Cutting194);
    EXPECT_EQ(d.note(), NoteChoice::OrderAndNumber);

    // The run uses the last chosen format, Cutting 1.94, so it writes Det.cut and reports it in
    // one message.
    button(&d, "Запуск экспорта")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The messages name files as the platform writes paths.
    EXPECT_EQ(dialogs.shown[0], "Экспорт данных в  формат Cutting v. 1.94 завершен. Создан файл экспорта  " +
                                    QDir::toNativeSeparators(w.out("exp") + "/Det.cut"));
    EXPECT_TRUE(QFile::exists(w.out("exp") + "/Det.cut"));

    // The second tab exports stock: one run gives two messages and two files, Reilst.dbf and
    // Reilstst.dbf.
    d.pages()->setCurrentIndex(1);
    // Cleared so the count covers only the next run.
    dialogs.shown.clear();
    button(&d, "Запуск экспорта")->click();
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(QFile::exists(w.out("exp") + "/Reilst.dbf"));
    EXPECT_TRUE(QFile::exists(w.out("exp") + "/Reilstst.dbf"));

    // A folder that cannot be made: the message, nothing written.
    QFile blocker(w.out("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    d.directoryEdit()->setText(w.out("file") + "/sub");
    dialogs.shown.clear();
    button(&d, "Запуск экспорта")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("Невозможно создать каталог для формирования файлов экспорта " +
                                            QDir::toNativeSeparators(w.out("file") + "/sub") + " Проверьте"));
}

TEST(ExportDialogTest, VariantPage)
{
    ExchangeFixture w;
    // The cut command builds the variant named Пн from this sheet, part and group, and its NBVR
    // then opens the dialog in variant mode.
    w.sheet({{"NLS", "A1"}, {"G1", 2000}, {"G2", 1000}});
    w.part({{"NP", 1}, {"G1", 900}, {"G2", 600}});
    w.insert("RGRP", {{"TMAT", "ДСП"}, {"MAT", "Белый"}, {"G3", 16}, {"TIP", 0}});
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(cli::run({"cut", w.dbDir(), "--name", "Пн"}, o, e), 0);
    const qint64 nbvr = w.db().scalar("select NBVR from RVR").toLongLong();
    w.db().exec("update RCNF set ExpPath = ?", {w.out("exp")});
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ExportArguments a;
    a.dbDir = w.dbDir();
    a.progDir = w.progDir();
    // With a variant number the dialog shows only the Вариант page.
    a.nbvr = nbvr;
    ExportDialog d(w.db(), a);
    EXPECT_EQ(tabTitles(d.pages()), QStringList{"Вариант"});
    // The proposed name is today's date as six digits (day, month, year), an underscore and the
    // variant's name.
    const QString name = QDate::currentDate().toString("ddMMyy") + "_Пн";
    EXPECT_EQ(d.archiveNameEdit()->text(), name);
    // A name no file may have is refused, nothing written.
    d.archiveNameEdit()->setText(name + "/1");
    button(&d, "Запуск экспорта")->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Название файла для экспорта варинта не может содержать символов /"});
    // The proposed name, capital letter and all, is accepted.
    d.archiveNameEdit()->setText(name);
    dialogs.shown.clear();
    button(&d, "Запуск экспорта")->click();
    ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join("\n").toStdString();
    // The S file goes straight into the export folder; the V file goes into a subfolder named by
    // the date.
    EXPECT_TRUE(QFile::exists(w.out("exp") + "/S" + name + ".dbf"));
    EXPECT_TRUE(QFile::exists(w.out("exp") + "/" + QDate::currentDate().toString("ddMMyy") + "/V" + name + ".dbf"));
}

TEST(ImportDialogTest, TextImportsAndInvertorPath)
{
    ExchangeFixture w;
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ImportDialog d(w.db(), w.progDir());
    EXPECT_EQ(d.windowTitle(), "Импорт данных из других форматов...");
    // Before any file is chosen, the shown Invertor path is INV.MDB in the template folder.
    EXPECT_EQ(d.shownInvertorPath(), d.templateFolder() + "INV.MDB");
    for (const char* t : {"Импорт деталей из TXT файла  (XName1.det)", "Импорт деталей из DBF файла  (Reidet.dbf)",
                          "Импорт материалов из TXT файла  (XName1.lst)", "Импорт материалов из DBF файла  (Reilst.dbf)",
                          "Импорт деталей из файла инвертора", "Выход"})
        EXPECT_NE(button(&d, t), nullptr) << t;
    // Besides the six named buttons and one more, four push buttons remain.
    EXPECT_EQ(d.findChildren<QPushButton*>().count() - 6 - 1, 4); // four "Прсмотр" and "..."

    QFile f(d.templateFolder() + "XNAME1.LST");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One stock record in the text format, between the {B} and {F} markers, written in code page
    // 1251.
    f.write(cp1251("{B}\r\nL\r\n100\r\n100\r\nДСП\r\nБелый\r\n16\r\n1\r\n\r\n1\r\n{F}\r\n"));
    f.close();
    // Only the first question is answered No, which leaves RLST empty and the dialog open; the
    // second run stores the record and accepts the dialog.
    dialogs.answers = {Answer::No};
    d.importStockText();
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(w.db().scalar("select count(*) from RLST").toInt(), 0);
    d.importStockText();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.db().scalar("select count(*) from RLST").toInt(), 1);
    EXPECT_EQ(dialogs.shown, (QStringList{"Добавить список  материалам из файла Xname1.ls ?",
                                          "Добавить список  материалам из файла Xname1.ls ?"}));

    // The missing parts file: the error box, nothing stored.
    dialogs.shown.clear();
    // Without a parts text file the click gives two messages, the second being the not-found
    // error.
    button(&d, "Импорт деталей из TXT файла  (XName1.det)")->click();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].startsWith("Не найден файл"));

    // Choosing a file shows it and copies it to INV.INV.
    QFile mdb(w.out("Заказ123.MDB"));
    ASSERT_TRUE(mdb.open(QIODevice::WriteOnly));
    mdb.write("not an access file");
    mdb.close();
    // The chosen file is shown and copied to INV.INV even though it is not an Access database.
    d.useInvertorFile(w.out("Заказ123.MDB"));
    EXPECT_EQ(d.shownInvertorPath(), w.out("Заказ123.MDB"));
    EXPECT_TRUE(QFile::exists(d.templateFolder() + "INV.INV"));
    // A file that is not an Access database: the error, nothing deleted.
    w.part({{"CUSTNUM", "Заказ123"}});
    dialogs.shown.clear();
    button(&d, "Импорт деталей из файла инвертора")->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(w.db().scalar("select count(*) from RDET where CUSTNUM = 'Заказ123'").toInt(), 1);
}

TEST(ImportDialogTest, InvertorFileImportKeepsTheDialogOpen)
{
    // The Invertor reader needs libmdb, so without it this test is skipped, not failed.
    if (!invertorReaderAvailable())
        GTEST_SKIP() << "built without libmdb (mdbtools-dev): scripts/install-deps.sh installs it";
    ExchangeFixture w;
    // One row in the Invertor export layout; its Y2 value names an edge missing from the
    // reference, which the import logs and leaves out.
    JetTable t{"Export_Trelm",
               {"Поз_", "Обозначение", "Наименование", "Материал", "Толщ_", "Цвет", "Длина", "Ширина", "Кол_", "X1",
                "X2", "Y1", "Y2", "Прим_"},
               {{"7", "A", "Дверь", "МДФ", "19", "Серый", "700", "400", "1", "", "", "", "Нет такой", ""}}};
    // The order number comes from the file name cut to ten characters: "Kitchen-2023-final" gives
    // "Kitchen-20".
    QFile f(w.out("Kitchen-2023-final.MDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jetFile(t));
    f.close();
    RecordingDialogService dialogs;
    ScopedDialogService scope(dialogs);
    ImportDialog d(w.db(), w.progDir());
    d.useInvertorFile(w.out("Kitchen-2023-final.MDB"));
    button(&d, "Импорт деталей из файла инвертора")->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Импорт деталей из файла Инвертора в Сарнело успешно завершен. Добавлено в "
                                         "Сарнело 1 записей по заказу № Kitchen-20"});
    EXPECT_EQ(d.logText(), "Импорт деталей по заказу № Kitchen-20\n \nИмпорт детали № 7 Дверь\nКромка по B [ Нет "
                           "такой ] не учитывается Проверьте название и толщину в справочнике");
    // A successful Invertor import reports and logs but leaves the dialog open, so result stays 0.
    EXPECT_EQ(d.result(), 0); // still open
    // The part's G1 is taken from the Длина column.
    EXPECT_EQ(w.db().scalar("select G1 from RDET where CUSTNUM = 'Kitchen-20'").toDouble(), 700);
}

// The plug-in as the main program calls it: both entries open their dialog
// modally and return 1 when it is closed.
TEST(PerenosPlugin, EntriesOpenTheirDialogs)
{
    ExchangeFixture w;
    // PERENOS_DIR is the folder the plug-in is built into.
    QLibrary lib(QStringLiteral(PERENOS_DIR) + "/Perenos");
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    using ExportFn = int (*)(const char*, const char*, const char*, const char*, double, int, int, int, int);
    using ImportFn = int (*)(const char*, int, int);
    auto exportEntry = reinterpret_cast<ExportFn>(lib.resolve("ShowFmPerenos"));
    auto importEntry = reinterpret_cast<ImportFn>(lib.resolve("ShowFmRimport"));
    ASSERT_TRUE(exportEntry && importEntry);
    QStringList titles;
    // Each entry blocks in a modal loop; the 200 ms timer fires inside that loop, records the
    // active modal dialog's title and closes it so the entry returns.
    const auto closeSoon = [&] {
        QTimer::singleShot(200, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                titles << m->windowTitle();
                m->close();
            }
        });
    };
    const QByteArray dir = w.dbDir().toUtf8();
    // Armed just before each call, since each timer closes only the dialog open when it fires.
    closeSoon();
    EXPECT_EQ(exportEntry(dir.constData(), "Все", "Все", "Все", 0.0, 0, 0, 0, 0), 1);
    closeSoon();
    EXPECT_EQ(importEntry(dir.constData(), 0, 0), 1);
    // The titles, in call order, show that each entry opened its own dialog.
    EXPECT_EQ(titles, (QStringList{"Экспорт  данных в другие форматы ", "Импорт данных из других форматов..."}));
}

} // namespace
