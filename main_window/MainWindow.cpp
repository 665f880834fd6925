#include "MainWindow.h"

#include "GridModel.h"
#include "common/DialogService.h"
#include "common/Registry.h"
#include "database/RegistryRepair.h"
#include "database/Startup.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace sarnelo {

MainWindow::MainWindow(const QString& progDir, QWidget* parent)
    : QMainWindow(parent), m_progDir(progDir.isEmpty() ? QApplication::applicationDirPath() : progDir)
{
    setWindowTitle(QStringLiteral("Программа  Сарнело"));
    resize(1100, 680);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* quit = file->addAction(QStringLiteral("Вы&ход"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    QMenu* service = menuBar()->addMenu(QStringLiteral("Сер&вис"));
    service->addAction(QStringLiteral("Восстановить  загрузку программы"), this, &MainWindow::restoreLoading);

    m_tabs = new QTabWidget(this);
    const auto makeView = [this](GridModel*& model) {
        auto* view = new QTableView(this);
        model = new GridModel(this);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->verticalHeader()->setDefaultSectionSize(22);
        view->verticalHeader()->hide();
        return view;
    };
    m_partsView = makeView(m_parts);
    m_stockView = makeView(m_stock);
    m_tabs->addTab(m_partsView, QStringLiteral("Детали"));
    m_tabs->addTab(m_stockView, QStringLiteral("Материалы"));
    setCentralWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::updateCount);

    m_count = new QLabel(QStringLiteral("Записей :  "), this);
    m_count->setMinimumWidth(160);
    statusBar()->addWidget(m_count);
    statusBar()->addWidget(new QLabel(QStringLiteral("Версия 3.0"), this), 1);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // After the window is on the screen, as an activation would be.
        QTimer::singleShot(0, this, &MainWindow::firstActivation);
    }
}

void MainWindow::firstActivation()
{
    const StartupResult r = startSession(m_progDir);
    for (const QString& e : session().dirs.errors)
        DialogService::current().error(e);
    if (r.status == StartupStatus::SettingsUnavailable) {
        restoreLoading();
        return;
    }
    reloadLists();
}

void MainWindow::restoreLoading()
{
    RegistryFile registry;
    writeRepairSettings(session().dirs, registry);
    DialogService::current().message(QString::fromUtf8(kRepairMessage));
    close();
}

void MainWindow::reloadLists()
{
    const Database& db = session().db;
    if (!db.isOpen())
        return;
    const auto fill = [&](GridModel* model, QTableView* view, int grid, const QString& sql) {
        model->setLayout(loadGridLayout(db, grid));
        model->setRows(db.select(sql));
        for (int c = 0; c < model->layout().size(); ++c) {
            view->setColumnHidden(c, !model->layout()[c].shown);
            view->setColumnWidth(c, model->layout()[c].width);
        }
    };
    fill(m_stock, m_stockView, 1, QStringLiteral("select * from RLST where OV = 0 order by NBLST"));
    fill(m_parts, m_partsView, 2, QStringLiteral("select * from RDET where OV = 0 order by NBDET"));
    updateCount();
}

int MainWindow::recordCount() const
{
    const GridModel* m = m_tabs->currentIndex() == 0 ? m_parts : m_stock;
    return m->rowCount();
}

void MainWindow::updateCount()
{
    m_count->setText(QStringLiteral("Записей :  ") + QString::number(recordCount()));
}

} // namespace sarnelo
