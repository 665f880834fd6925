/*
 * Collects the choices for a cutting run, runs it and reports on it, all in one non-modal window.
 * buildWindow creates the widgets once, loadRememberedChoices fills them from the settings row,
 * and openFor shows the window. startRun packs the widgets into a CuttingOptions through options()
 * and runs a CuttingRun synchronously, passing this dialog as the reporter, so the log, gauge and
 * status methods at the end are its channel back to the user. While a run is going on, m_running
 * locks the choices and blocks closing. The m_host callbacks are all optional, and each call
 * checks them first.
 */
#include "CuttingRunDialog.h"

#include "common/DialogService.h"
#include "common/InputRules.h"
#include "database/Connection.h"
#include "database/Directories.h"
#include "database/Parameters.h"
#include "main_window/ExternalPrograms.h"
#include "variants/VariantBrowser.h"
#include "variants/VariantCommands.h"
#include "common/gui/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace sarnelo {

// The dialog is non-modal, so the main window stays usable. Setting the maximise and minimise
// hints lets the dialog be resized like a main window.
CuttingRunDialog::CuttingRunDialog(const Database& db, const AppDirs& dirs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dirs(dirs)
{
    setWindowTitle(QStringLiteral("Сарнело варианта"));
    setObjectName(QStringLiteral("CuttingRunDialog"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(false);
    buildWindow();
    // The timer runs only after takeExternalNumber has launched the external program. Every 700 ms
    // it asks the database whether a variant number has arrived.
    m_timer1.setInterval(700);
    connect(&m_timer1, &QTimer::timeout, this, &CuttingRunDialog::pollExternalNumber);
}

CuttingRunDialog::~CuttingRunDialog() = default;

// The window is built top to bottom: the menu bar, the name row, a grid of choices, the log, the
// status line, two gauges and the buttons. It ends by calling updateMethodPanel so that only the
// panel of the first method shows.
void CuttingRunDialog::buildWindow()
{
    m_menu = new QMenuBar(this);
    QMenu* file = m_menu->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Выход"), this, &CuttingRunDialog::reject);
    // This action sits on the menu bar itself, not inside a menu, so one click saves at once.
    m_menu->addAction(QStringLiteral("Сохранить "), this, &CuttingRunDialog::saveChoices);
    QMenu* help = m_menu->addMenu(QStringLiteral("Справка"));
    QAction* f1 = help->addAction(QStringLiteral("Помощь :  Настройка, формы, кнопки "), this,
                                  &CuttingRunDialog::helpSettings);
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* ctrlF1 = help->addAction(QStringLiteral("Помощь :  Технология работы  с программой"), this,
                                      &CuttingRunDialog::helpTechnology);
    ctrlF1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    // The help actions are also added to the dialog, so their shortcuts belong to the dialog and
    // not only to the menu.
    addAction(f1);
    addAction(ctrlF1);
    m_menu->addAction(QStringLiteral("Выход"), this, &CuttingRunDialog::reject);

    // The variant.
    // No length limit on the box: a longer name pasted in would be cut
    // silently; the run refuses it with a message instead.
    m_name = new QLineEdit(this);
    // The button stays hidden until openFor is asked for an external number.
    m_external = new QToolButton(this);
    m_external->setText(QStringLiteral("..."));
    m_external->setToolTip(QStringLiteral("Получить номер варианта из внешнего приложения"));
    m_external->setVisible(false);
    connect(m_external, &QToolButton::clicked, this, &CuttingRunDialog::takeExternalNumber);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Вариант"), this));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_external);

    // The choices.
    m_choices = new QWidget(this);
    auto* grid = new QGridLayout(m_choices);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Each row gets its caption in column 0 and its widget across columns 1 and 2. Then the row
    // counter moves on.
    const auto labelled = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, m_choices), row, 0);
        grid->addWidget(w, row, 1, 1, 2);
        ++row;
    };

    m_status = new QComboBox(m_choices);
    m_status->addItems({QStringLiteral("Все"), QStringLiteral("Листы     "), QStringLiteral("Остатки  "),
                        QStringLiteral("Листы Остатки"), QStringLiteral("Остатки Листы")});
    labelled(QStringLiteral("Статус материалов"), m_status);

    m_sheetOrder = new QComboBox(m_choices);
    m_sheetOrder->addItems({QStringLiteral("в порядке записи "), QStringLiteral("с наибольшего по  ДЛИНЕ"),
                            QStringLiteral("с наименьшего по  ДЛИНЕ")});
    labelled(QStringLiteral("Последовательность раскроя  листов:"), m_sheetOrder);

    m_method = new QComboBox(m_choices);
    m_method->addItems({QStringLiteral("Поперечный сарнело"), QStringLiteral("Продольный сарнело"),
                        QStringLiteral("Смешанный  сарнело"), QStringLiteral("Наилучший раскрой")});
    labelled(QStringLiteral("Метод раскроя "), m_method);

    m_linear = new QComboBox(m_choices);
    m_linear->addItem(QStringLiteral("Погонажный сарнело"));
    m_linear->setEnabled(false);
    labelled(QStringLiteral("Метод раскроя длинномеров"), m_linear);

    // A panel of the method's own value, shown only for the methods that use
    // it: a caption, the field and its unit.
    const auto methodPanel = [&](const QString& caption, QWidget* field, const QString& unit) {
        auto* panel = new QWidget(m_choices);
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(caption, panel);
        label->setBuddy(field);
        layout->addWidget(label);
        // The fields are made without a parent. Reparenting one into its panel means that hiding
        // the panel also hides the field.
        field->setParent(panel);
        layout->addWidget(field);
        if (!unit.isEmpty())
            layout->addWidget(new QLabel(unit, panel));
        layout->addStretch();
        // The panel spans all three columns on a row of its own.
        grid->addWidget(panel, row++, 0, 1, 3);
        return panel;
    };
    m_threshold = new QSpinBox;
    // The fill threshold is a percentage from 10 to 99 and starts at 95.
    m_threshold->setRange(10, 99);
    m_threshold->setValue(95);
    m_thresholdPanel = methodPanel(QStringLiteral("Мин. порог заполнения:"), m_threshold, QStringLiteral("%"));
    m_coefficient = new QSpinBox;
    m_coefficient->setRange(1, 1000);
    m_coefficient->setValue(10);
    m_coefficientPanel = methodPanel(QStringLiteral("Коэффициент  оптимизации"), m_coefficient, QString());
    // The best-yield method searches each kind this long (the settings'
    // BestTime, which the parameters dialog edits too).
    m_searchTime = new QDoubleSpinBox;
    m_searchTime->setRange(kShortestBestTime, kLongestBestTime);
    m_searchTime->setDecimals(1);
    m_searchTime->setValue(kDefaultBestTime);
    m_timePanel = methodPanel(QStringLiteral("Время поиска на вид материала:"), m_searchTime, QStringLiteral("с"));
    // Beside it the saw's book (the settings' BookSheets): the method then
    // repeats layouts in whole books where that costs no sheet.
    m_book = new QSpinBox(m_timePanel);
    m_book->setRange(kFewestBookSheets, kMostBookSheets);
    m_book->setValue(kDefaultBookSheets);
    auto* bookLabel = new QLabel(QStringLiteral("Листов в пакете:"), m_timePanel);
    bookLabel->setBuddy(m_book);
    // The cast relies on methodPanel having given the panel a QHBoxLayout whose last item is the
    // stretch. Inserting at count() - 1 puts the spacing, the label and the spin box after the
    // unit label but before that stretch.
    auto* timeRow = static_cast<QHBoxLayout*>(m_timePanel->layout());
    timeRow->insertSpacing(timeRow->count() - 1, 16);
    timeRow->insertWidget(timeRow->count() - 1, bookLabel);
    timeRow->insertWidget(timeRow->count() - 1, m_book);

    m_remnants = new QCheckBox(QStringLiteral("Расчет остатков"), m_choices);
    m_direction = new QComboBox(m_choices);
    m_direction->addItems({QStringLiteral("Поперечный рез"), QStringLiteral("Продольный рез")});
    // The direction only matters when remnants are calculated. The connection below enables it
    // whenever the box is checked, and loadRememberedChoices sets it again after loading.
    m_direction->setEnabled(false);
    grid->addWidget(m_remnants, row, 0);
    grid->addWidget(m_direction, row++, 1, 1, 2);

    m_express = new QCheckBox(QStringLiteral("Экспресс сарнело"), m_choices);
    m_express->setChecked(true);
    grid->addWidget(m_express, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // The log, the status line and the gauges.
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_log->setMinimumHeight(220);
    m_statusLine = new QLabel(this);
    m_statusLine->setFrameShape(QFrame::StyledPanel);
    m_statusLine->setMinimumHeight(20);
    m_gauge1 = new QProgressBar(this);
    m_gauge2 = new QProgressBar(this);
    for (QProgressBar* g : {m_gauge1, m_gauge2}) {
        // The range 0 to 1 with value 0 shows an empty bar until gauge1 or gauge2 sets a real
        // maximum.
        g->setRange(0, 1);
        g->setValue(0);
        g->setMaximumHeight(16);
        g->setTextVisible(false);
    }

    m_run = new QPushButton(QStringLiteral("Произвести сарнело..."), this);
    m_stop = new QPushButton(QStringLiteral("СТОП ..."), this);
    m_stop->setVisible(false);
    m_exit = new QPushButton(QStringLiteral("Выход"), this);
    for (QPushButton* b : {m_run, m_stop, m_exit})
        b->setAutoDefault(false);
    connect(m_run, &QPushButton::clicked, this, &CuttingRunDialog::startRun);
    connect(m_stop, &QPushButton::clicked, this, &CuttingRunDialog::requestStop);
    connect(m_exit, &QPushButton::clicked, this, &CuttingRunDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(nameRow);
    layout->addWidget(m_choices);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_statusLine);
    layout->addWidget(m_gauge1);
    layout->addWidget(m_gauge2);
    layout->addLayout(buttons);
    resize(760, 640);
    keepOnScreen(this);

    connect(m_method, &QComboBox::currentIndexChanged, this, &CuttingRunDialog::updateMethodPanel);
    connect(m_remnants, &QCheckBox::toggled, m_direction, &QComboBox::setEnabled);
    // Only checking express resets the host's kind filters, and only if the host supplies that
    // callback. Unchecking it does nothing.
    connect(m_express, &QCheckBox::toggled, this, [this](bool on) {
        if (on && m_host.resetKindFilters)
            m_host.resetKindFilters();
    });
    updateMethodPanel();
}

void CuttingRunDialog::updateMethodPanel()
{
    // Entries 0 and 1 show the threshold, entry 2 shows the coefficient, and entry 3 shows the
    // search time. The book spin box lives inside the time panel, so it appears with it.
    const int method = m_method->currentIndex();
    m_thresholdPanel->setVisible(method < 2);
    m_coefficientPanel->setVisible(method == 2);
    m_timePanel->setVisible(method == 3);
}

void CuttingRunDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Panel visibility is applied again on every show.
    updateMethodPanel();
}

void CuttingRunDialog::loadRememberedChoices()
{
    try {
        const RecordSet cnf = openSettings(m_db);
        // A stored index outside the box is clamped. For example, 7 in the five-entry status box
        // becomes 4, and -1 becomes 0.
        const auto index = [](QComboBox* box, int i) { box->setCurrentIndex(std::clamp(i, 0, box->count() - 1)); };
        index(m_status, cnf.i("RRCMB5"));
        index(m_method, cnf.i("RRCMB6"));
        m_remnants->setChecked(cnf.b("RRCBRasOst"));
        index(m_direction, cnf.i("RRCMBRez"));
        index(m_sheetOrder, cnf.i("RRCBLists"));
        // Only a positive stored BestTime replaces the default. The spin box then clamps the value
        // to its range.
        if (cnf.d("BestTime") > 0)
            m_searchTime->setValue(cnf.d("BestTime"));
        // A settings row without a BookSheets column keeps the default book size.
        if (cnf.hasColumn("BookSheets") && cnf.i("BookSheets") > 0)
            m_book->setValue(cnf.i("BookSheets"));
        m_direction->setEnabled(m_remnants->isChecked());
    } catch (const DbError& e) {
        // Choices already loaded before the error stay as they are.
        DialogService::current().error(databaseErrorText(e.message()));
    }
}

void CuttingRunDialog::setMaterialStatus(int index)
{
    // An index outside the box is ignored, and the current status is kept.
    if (index >= 0 && index < m_status->count())
        m_status->setCurrentIndex(index);
}

// The name is replaced only when one is given, so reopening the dialog without one keeps the text
// typed before. A minimised window is restored before it is shown, raised and activated.
void CuttingRunDialog::openFor(const std::optional<QString>& variantName, bool externalNumber)
{
    if (variantName)
        m_name->setText(*variantName);
    m_external->setVisible(externalNumber);
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

CuttingOptions CuttingRunDialog::options() const
{
    CuttingOptions o;
    o.name = m_name->text().trimmed();
    o.express = m_express->isChecked();
    // Without host callbacks, the filters are a default RunFilters and visibleParts is -1.
    const RunFilters f = m_host.filters ? m_host.filters() : RunFilters{};
    o.tmat = f.tmat;
    o.mat = f.mat;
    o.thickness = f.thickness;
    o.order = f.order;
    o.visibleParts = m_host.visiblePartCount ? m_host.visiblePartCount() : -1;
    // The fourth entry is method 4 (3 is the linear method, chosen by the kind).
    o.method = m_method->currentIndex() == 3 ? 4 : m_method->currentIndex();
    // The time limit and book size are set only for method 4. Other methods keep the
    // CuttingOptions defaults.
    if (o.method == 4) {
        o.timeLimit = m_searchTime->value();
        o.bookSheets = m_book->value();
    }
    o.materialStatus = m_status->currentIndex();
    o.sheetOrder = m_sheetOrder->currentIndex();
    // The threshold and coefficient go out whatever the method, even when their panels are hidden.
    o.threshold = m_threshold->value();
    o.coefficient = m_coefficient->value();
    o.remnants = m_remnants->isChecked();
    o.remnantDirection = m_direction->currentIndex();
    return o;
}

void CuttingRunDialog::clearLog()
{
    m_log->clear();
}

QString CuttingRunDialog::logText() const
{
    return m_log->toPlainText();
}

void CuttingRunDialog::setRunning(bool running)
{
    // During a run only Stop stays usable. Run is hidden, the choices, menu and external button
    // are disabled, and the name is read-only.
    m_running = running;
    m_run->setVisible(!running);
    m_exit->setEnabled(!running);
    m_stop->setVisible(running);
    m_choices->setEnabled(!running);
    m_name->setReadOnly(running);
    m_external->setEnabled(!running);
    m_menu->setEnabled(!running);
}

void CuttingRunDialog::startRun()
{
    // The run reports through processEvents, so a second click on Run could arrive while one is
    // still going. This guard drops that click.
    if (m_running)
        return;
    setRunning(true);
    m_log->clear();
    // The trimmed name is written back, so the box shows exactly what options() sends.
    m_name->setText(m_name->text().trimmed());
    // The reset means a database error thrown by this run leaves nothing of an earlier result
    // behind.
    m_result = CuttingResult{};

    const CuttingOptions o = options();
    // The lists stay frozen for the whole run. They are unfrozen after the catch, so a database
    // error unfreezes them too.
    if (m_host.freezeLists)
        m_host.freezeLists(true);
    try {
        CuttingRun run(m_db, this);
        m_result = run.run(o);
    } catch (const DbError& e) {
        const QString text = databaseErrorText(e.message(), QStringLiteral("раскрой не выполнен"));
        log(text);
        DialogService::current().error(text);
    }
    if (m_host.freezeLists)
        m_host.freezeLists(false);
    m_gauge2->setValue(0);
    m_statusLine->clear();

    // A run refused before it started, with a name longer than variantNameLength(), gets this
    // message.
    if (!m_result.started && o.name.trimmed().size() > variantNameLength())
        DialogService::current().error(
            QStringLiteral("Наименование варианта длиннее %1 символов. Сократите наименование.").arg(variantNameLength()));
    // What went wrong is said before the browser covers the log.
    if (m_result.failed())
        DialogService::current().error(QStringLiteral("Не рассчитаны виды материалов (подробности в протоколе):\n") +
                                       m_result.failedKinds.join(QLatin1Char('\n')));
    if (m_result.started && !m_result.unplacedKinds.isEmpty())
        DialogService::current().message(QStringLiteral("Остались неразмещенные детали:\n") +
                                         m_result.unplacedKinds.join(QLatin1Char('\n')));
    // After a run that started, the host window is maximised first, then the dialog is restored to
    // normal size. The browser opens on the new variant nbvr, and the host lists are reloaded.
    if (m_result.started) {
        if (m_host.maximize)
            m_host.maximize();
        if (isMaximized() || isMinimized())
            showNormal();
        openBrowser(m_result.nbvr, o.name);
        if (m_host.reloadLists)
            m_host.reloadLists();
    }
    setRunning(false);
}

void CuttingRunDialog::openBrowser(qint64 nbvr, const QString& name)
{
    // The order of preference is the opener callback, then the host's browser, then a browser
    // owned by the dialog. That last one is created once and reused on later runs.
    if (m_opener) {
        m_opener(nbvr, name);
        return;
    }
    VariantBrowser* browser = m_browser;
    if (!browser) {
        if (!m_ownBrowser)
            m_ownBrowser = new VariantBrowser(m_db, m_dirs, this);
        browser = m_ownBrowser;
    }
    bool external = false;
    try {
        // If the switch cannot be read, the browser opens with external left false.
        external = dialogSwitchOn(m_db, 18);
    } catch (const DbError&) {
    }
    browser->open(m_dirs.ProgDir, external, nbvr, true);
}

void CuttingRunDialog::requestStop()
{
    // Only the flag is set, and only while a run is going on. A click at any other time leaves it
    // untouched.
    if (m_running)
        m_stopRequested = true;
}

void CuttingRunDialog::saveChoices()
{
    // The same keys that loadRememberedChoices reads are written back. VRCMB2 is written only when
    // some browser exists, the host's taking precedence over the dialog's own.
    try {
        RecordSet cnf = openSettings(m_db);
        cnf.set("RRCMB5", m_status->currentIndex());
        cnf.set("RRCMB6", m_method->currentIndex());
        cnf.set("RRCBRasOst", m_remnants->isChecked());
        cnf.set("RRCMBRez", m_direction->currentIndex());
        cnf.set("RRCBLists", m_sheetOrder->currentIndex());
        cnf.set("BestTime", m_searchTime->value());
        cnf.set("BookSheets", m_book->value());
        if (const VariantBrowser* b = m_browser ? m_browser : m_ownBrowser)
            cnf.set("VRCMB2", b->mapSwitchOn() ? 1 : 0);
        cnf.post();
        DialogService::current().message(QStringLiteral("Параметры настройки метода раскроя сохранены."));
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message()));
    }
}

void CuttingRunDialog::takeExternalNumber()
{
    try {
        // A number already stored means a variant is still in progress. It is put in the name box,
        // the user is told to finish it, and nothing is launched.
        const QString kod = externalVariantNumber(m_db);
        m_name->setText(kod);
        if (!kod.isEmpty()) {
            DialogService::current().message(QStringLiteral("Необходимо закончить работу с вариантом ") + kod +
                                             QStringLiteral(" и передать его во внешнюю программу"));
            return;
        }
        const QString program = rpathProgram(m_dirs.ProgDir, 3);
        // If there is no program path, or the path names no file, the user gets a message and
        // polling never starts.
        if (program.isEmpty() || !QFileInfo(program).isFile()) {
            DialogService::current().message(externalProgramMissingMessage(program));
            return;
        }
        if (!launcher().start(program, {}, QFileInfo(program).absolutePath())) {
            DialogService::current().error(QStringLiteral("Не удалось запустить программу %1").arg(program));
            return;
        }
        // The button shows ">>>" while the timer waits for the program to return a number.
        m_external->setText(QStringLiteral(">>>"));
        m_timer1.start();
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message()));
    }
}

void CuttingRunDialog::pollExternalNumber()
{
    try {
        const QString kod = externalVariantNumber(m_db);
        // An empty number means the program has not answered yet, so the timer keeps polling.
        if (kod.isEmpty())
            return;
        m_name->setText(kod);
        // The first non-empty number ends the polling, and the button goes back to "...".
        m_timer1.stop();
        m_external->setText(QStringLiteral("..."));
    } catch (const DbError&) {
        // The settings row is read again at the next tick.
    }
}

void CuttingRunDialog::helpSettings()
{
    openHelp(m_dirs.ProgDir, QStringLiteral("Sarnelo.chm"));
}

void CuttingRunDialog::helpTechnology()
{
    openHelp(m_dirs.ProgDir, QStringLiteral("Sarnelo3.chm"));
}

void CuttingRunDialog::closeEvent(QCloseEvent* event)
{
    // While a run is going on, the window cannot be closed, and reject ignores Escape, Exit and
    // the menu's exit entries too.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CuttingRunDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

// ---------------------------------------------------------------- reporter

void CuttingRunDialog::log(const QString& line)
{
    m_log->appendPlainText(line);
}

void CuttingRunDialog::gauge1(int position, int maximum)
{
    // The maximum is at least 1 and the position is clamped into range. For example, gauge1(12,
    // 10) shows 10 of 10, and gauge1(3, 0) shows 1 of 1.
    m_gauge1->setMaximum(std::max(1, maximum));
    m_gauge1->setValue(std::clamp(position, 0, m_gauge1->maximum()));
}

void CuttingRunDialog::gauge2(int position, int maximum)
{
    // This works like gauge1 for the second bar, which startRun sets back to 0 after each run.
    m_gauge2->setMaximum(std::max(1, maximum));
    m_gauge2->setValue(std::clamp(position, 0, m_gauge2->maximum()));
}

void CuttingRunDialog::status(const QString& text)
{
    m_statusLine->setText(text);
}

void CuttingRunDialog::title(const QString& text)
{
    // The text goes to the application's display name, not to this dialog's title.
    QGuiApplication::setApplicationDisplayName(text);
}

void CuttingRunDialog::processEvents()
{
    // Pending events, such as a click on Stop, are handled here during the synchronous run.
    QCoreApplication::processEvents();
}

} // namespace sarnelo
