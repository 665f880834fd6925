/*
 * Builds and drives the import window: four buttons import parts or stock from text or DBF files
 * in the template folder, two more choose and import the Инвертор file, and a log and progress bar
 * report the run. Each button command runs through guarded, so a DbError or DbfError ends in an
 * error dialog and skips whatever the command had left to do. The four file imports ask a yes/no
 * question first and accept the dialog once the import returns; the Инвертор import keeps the
 * window open and reports its count instead. importInvertor reads the INV.INV copy that
 * useInvertorFile makes, so a file has to be chosen, or an INV.INV left there, before it runs.
 * Programs are launched only through the replaceable start member.
 */
#include "ImportDialog.h"

#include "ExchangeData.h"
#include "Imports.h"
#include "InvertorImport.h"
#include "common/DialogService.h"
#include "common/Files.h"
#include "common/InputRules.h"
#include "common/dbf/DbfTable.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace sarnelo::exchange {

namespace {

// Puts the import button in column 0 and a preview button in column 1 of the given row. The import
// button is the return value, and the preview button comes back through previewButton, because the
// two get different slots.
QPushButton* addRow(QGridLayout* l, int row, const QString& text, QWidget* parent, QPushButton** previewButton)
{
    auto* b = new QPushButton(text, parent);
    auto* p = new QPushButton(QStringLiteral("Прсмотр"), parent);
    l->addWidget(b, row, 0);
    l->addWidget(p, row, 1);
    *previewButton = p;
    return b;
}

// The default start: with neither a program nor arguments it reports failure without trying.
// Otherwise the result is whether QProcess could launch the program detached, running in workDir.
bool startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    if (args.isEmpty() && program.isEmpty())
        return false;
    return QProcess::startDetached(program, args, workDir);
}

} // namespace

// m_progDir is stored with a trailing separator so startPreparation can append a program name
// straight to it. The template folder from templateDir is where every import and preview looks for
// its files.
ImportDialog::ImportDialog(const Database& db, const QString& progDir, QWidget* parent)
    : QDialog(parent), m_db(db), m_progDir(files::withSeparator(progDir)), m_templates(templateDir(progDir))
{
    // start gets its default here, before any button can fire. Replacing it afterwards changes how
    // Windows previews and the preparation program are launched.
    start = startDetached;
    setWindowTitle(QStringLiteral("Импорт данных из других форматов..."));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);

    auto* parts = new QGroupBox(QStringLiteral("Импорт деталей"), this);
    auto* pl = new QGridLayout(parts);
    QPushButton* p1 = nullptr;
    QPushButton* p2 = nullptr;
    QPushButton* p3 = nullptr;
    QPushButton* p4 = nullptr;
    auto* partsText = addRow(pl, 0, QStringLiteral("Импорт деталей из TXT файла  (XName1.det)"), parts, &p1);
    auto* partsDbf = addRow(pl, 1, QStringLiteral("Импорт деталей из DBF файла  (Reidet.dbf)"), parts, &p2);
    // The 2 to 1 stretch makes the import buttons twice as wide as their preview buttons.
    pl->setColumnStretch(0, 2);
    pl->setColumnStretch(1, 1);
    layout->addWidget(parts);

    auto* stock = new QGroupBox(QStringLiteral("Импорт материалов"), this);
    auto* sl = new QGridLayout(stock);
    auto* stockText = addRow(sl, 0, QStringLiteral("Импорт материалов из TXT файла  (XName1.lst)"), stock, &p3);
    auto* stockDbf = addRow(sl, 1, QStringLiteral("Импорт материалов из DBF файла  (Reilst.dbf)"), stock, &p4);
    sl->setColumnStretch(0, 2);
    sl->setColumnStretch(1, 1);
    layout->addWidget(stock);

    // Shows the template folder, the place every file below is looked up in.
    layout->addWidget(new QLabel(m_templates, this));
    auto* inv = new QGridLayout;
    inv->addWidget(new QLabel(QStringLiteral("Файл инвентора"), this), 0, 0);
    m_invertorPath = new QLabel(this);
    // The chosen file's path is selectable for copying. importInvertor also reads it back to find
    // the order number.
    m_invertorPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inv->addWidget(m_invertorPath, 0, 1, 1, 2);
    inv->addWidget(new QLabel(QStringLiteral("Каталог"), this), 1, 0);
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    choose->setFixedWidth(32);
    inv->addWidget(choose, 1, 1, Qt::AlignLeft);
    auto* invertor = new QPushButton(QStringLiteral("Импорт деталей из файла инвертора"), this);
    inv->addWidget(invertor, 1, 2);
    inv->setColumnStretch(2, 1);
    layout->addLayout(inv);

    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    layout->addWidget(m_log, 1);
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Выход"), this);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // The commands run inside guarded. When one throws, the accept at its end is never reached,
    // and the window stays open behind the error dialog.
    connect(partsText, &QPushButton::clicked, this, [this] { guarded([this] { importPartsText(); }); });
    connect(stockText, &QPushButton::clicked, this, [this] { guarded([this] { importStockText(); }); });
    connect(partsDbf, &QPushButton::clicked, this, [this] { guarded([this] { importPartsDbf(); }); });
    connect(stockDbf, &QPushButton::clicked, this, [this] { guarded([this] { importStockDbf(); }); });
    connect(invertor, &QPushButton::clicked, this, [this] { guarded([this] { importInvertor(); }); });
    connect(choose, &QPushButton::clicked, this, [this] { guarded([this] { chooseInvertorFile(); }); });
    // Only the text rows preview a file; both DBF rows' preview buttons start the external
    // preparation program instead.
    connect(p1, &QPushButton::clicked, this, [this] { preview(QStringLiteral("xname1.det")); });
    connect(p3, &QPushButton::clicked, this, [this] { preview(QStringLiteral("xname1.lst")); });
    connect(p2, &QPushButton::clicked, this, &ImportDialog::startPreparation);
    connect(p4, &QPushButton::clicked, this, &ImportDialog::startPreparation);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // On activation the shown file is the template folder's INV.MDB.
    m_invertorPath->setText(m_templates + QStringLiteral("INV.MDB"));
}

QString ImportDialog::shownInvertorPath() const
{
    return m_invertorPath->text();
}

QString ImportDialog::logText() const
{
    return m_log->toPlainText();
}

// Only DbError and dbf::DbfError are caught. A DbError's message is wrapped by databaseErrorText
// with the note that the file's data were not written, while a DbfError's message is shown as it
// stands. Any other exception leaves the slot.
void ImportDialog::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("данные файла не записаны")));
    } catch (const dbf::DbfError& e) {
        DialogService::current().error(e.message());
    }
}

void ImportDialog::log(const QString& line)
{
    m_log->appendPlainText(line);
}

// Any answer other than Yes leaves the database untouched. After the import the dialog is accepted
// without showing the count that the import returns.
void ImportDialog::importPartsText()
{
    if (DialogService::current().question(partsTextQuestion()) != Answer::Yes)
        return;
    importPartsTextFile(m_db, files::findNoCase(m_templates, QStringLiteral("xname1.Det")));
    accept();
}

void ImportDialog::importStockText()
{
    if (DialogService::current().question(stockTextQuestion()) != Answer::Yes)
        return;
    importStockTextFile(m_db, files::findNoCase(m_templates, QStringLiteral("xname1.lst")));
    accept();
}

void ImportDialog::importPartsDbf()
{
    if (DialogService::current().question(partsDbfQuestion()) != Answer::Yes)
        return;
    // An empty path from dbf::findTableFile skips the import but still accepts the dialog.
    const QString path = dbf::findTableFile(m_templates + QStringLiteral("Reidet.dbf"));
    if (!path.isEmpty()) {
        const dbf::DbfTable t = dbf::DbfTable::openToImport(path);
        // The maximum is held at 1 or more, because for a table with no records a 0..0 range would
        // turn the bar into a busy indicator.
        m_progress->setMaximum(std::max(1, t.recordCount()));
        importPartsDbf_(t);
    }
    accept();
}

void ImportDialog::importStockDbf()
{
    if (DialogService::current().question(stockDbfQuestion()) != Answer::Yes)
        return;
    const QString path = dbf::findTableFile(m_templates + QStringLiteral("Reilst.dbf"));
    if (!path.isEmpty()) {
        // The inner block ends the life of the table opened for import before the same file is
        // opened again for zapping.
        int stored = 0;
        {
            const dbf::DbfTable t = dbf::DbfTable::openToImport(path);
            m_progress->setMaximum(std::max(1, t.recordCount()));
            // The callback gets the position of each stored record, counted from 1 over all
            // records, deleted ones included.
            stored = exchange::importStockDbf(m_db, t, [this](int done) { m_progress->setValue(done); });
            // The bar is forced to its maximum because deleted records at the end of the table
            // never call back, so the last reported value can fall short.
            m_progress->setValue(m_progress->maximum());
        }
        // Emptying the external table is offered only when the import stored at least one record.
        // A Yes reopens the table with open and zaps it.
        if (stored > 0 && DialogService::current().question(stockDbfEmptyQuestion()) == Answer::Yes) {
            dbf::DbfTable t = dbf::DbfTable::open(path);
            t.zap();
        }
    }
    accept();
}

// Same progress handling as the stock import: per-record positions during the run, then the full
// bar.
void ImportDialog::importPartsDbf_(const dbf::DbfTable& t)
{
    exchange::importPartsDbf(m_db, t, [this](int done) { m_progress->setValue(done); });
    m_progress->setValue(m_progress->maximum());
}

// The label changes before the copy, so a failed copy still leaves the new path shown. The old
// INV.INV is removed first because QFile::copy does not overwrite an existing file. A copy that
// still fails throws DbError, which guarded shows.
void ImportDialog::useInvertorFile(const QString& path)
{
    m_invertorPath->setText(path);
    const QString copy = m_templates + QStringLiteral("INV.INV");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        throw DbError(QStringLiteral("Невозможно скопировать файл %1 в %2").arg(path, copy));
}

// A cancelled file dialog returns an empty path and leaves both the label and INV.INV as they
// were.
void ImportDialog::chooseInvertorFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите файл импорта деталей ПО Инвертор"),
                                                      m_templates, QStringLiteral("Файлы хранения варианта (*.MDB *.mdb)"));
    if (!path.isEmpty())
        useInvertorFile(path);
}

void ImportDialog::importInvertor()
{
    // The file is read whole before anything in the database changes.
    const QVector<InvertorRow> rows = readInvertorFile(m_templates + QStringLiteral("INV.INV"));
    // The order number comes from the shown path because the copy's name is fixed and carries no
    // order. The log is cleared so it holds only this run's lines.
    const QString order = invertorOrderNumber(shownInvertorPath());
    m_log->clear();
    m_progress->setMaximum(std::max(1, int(rows.size())));
    // Each line the import reports is appended to the log as it arrives. The bar is set to full
    // only after the import returns, and then the count and order are shown in a message.
    const int count = importInvertorRows(m_db, order, rows, [this](const QString& l) { log(l); });
    m_progress->setValue(m_progress->maximum());
    DialogService::current().message(invertorResultMessage(count, order));
}

// On Windows the template file opens in Notepad through start, with the template folder as working
// directory and no message if it fails to launch. Elsewhere it opens in the desktop's default
// program, and a failure names the path.
void ImportDialog::preview(const QString& file)
{
    const QString path = files::findNoCase(m_templates, file);
#ifdef Q_OS_WIN
    start(QStringLiteral("Notepad.EXE"), {path}, m_templates);
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        DialogService::current().message(QStringLiteral("Не найден файл ") + path);
#endif
}

// Tries the Windows file name first, then the lowercase one, and takes the first that is an
// existing file. When neither exists or start fails, the message names m_progDir followed by
// Podgotovka.exe; with m_progDir "/opt/app/" it ends in "/opt/app/Podgotovka.exe".
void ImportDialog::startPreparation()
{
    QString program;
    for (const QString& name : {QStringLiteral("Podgotovka.exe"), QStringLiteral("podgotovka")}) {
        const QString p = files::findNoCase(m_progDir, name);
        if (QFileInfo(p).isFile()) {
            program = p;
            break;
        }
    }
    if (program.isEmpty() || !start(program, {}, m_progDir))
        DialogService::current().message(QStringLiteral("Не найдена программа подготовки данных ") + m_progDir +
                                         QStringLiteral("Podgotovka.exe"));
}

} // namespace sarnelo::exchange
