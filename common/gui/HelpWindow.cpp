/*
 * A single help window for a manual's HTML pages: a contents tree beside a QTextBrowser, under a
 * toolbar with back, forward, home and a find box. showManual switches manuals by folder,
 * reloading the tree and clearing the history only when the folder changes, then goes to the page
 * and brings the window up. pageChanged keeps the title and the tree's current line in step with
 * the browser, and fitPictures rescales wide images whenever the page or its width changes. Page
 * paths are kept relative to m_folder, which ends with "/".
 */
#include "common/gui/HelpWindow.h"

#include "common/gui/HelpPages.h"
#include "common/gui/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace sarnelo {

namespace {

// The item data that holds the line's page relative to the manual folder; empty for a heading
// without a page.
constexpr int kPageRole = Qt::UserRole;

// Recurses depth-first so the tree mirrors the Topic tree; a null PARENT puts items at the top
// level.
void addTopics(QTreeWidgetItem* parent, QTreeWidget* tree, const QVector<help::Topic>& topics)
{
    for (const help::Topic& t : topics) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, t.title);
        item->setData(0, kPageRole, t.page);
        addTopics(item, tree, t.children);
    }
}

// The line of PAGE under ITEM; a page's own line before a heading that
// opens the same page.
QTreeWidgetItem* findItem(QTreeWidgetItem* item, const QString& page)
{
    // Depth-first, the first match wins: a heading with page p whose child also has page p gives
    // the child.
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = findItem(item->child(i), page))
            return found;
    return item->data(0, kPageRole).toString() == page ? item : nullptr;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setHeaderHidden(true);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpPage"));
    // Links of other schemes go to the system's handler instead of replacing the page.
    m_browser->setOpenExternalLinks(true);

    QAction* back = bar->addAction(QStringLiteral("Назад"), m_browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setShortcut(QKeySequence::Back);
    QAction* forward = bar->addAction(QStringLiteral("Вперед"), m_browser, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setShortcut(QKeySequence::Forward);
    QAction* home = bar->addAction(QStringLiteral("Оглавление"), this, [this] {
        // Home opens the manual's first page, whatever line is current in the tree.
        m_browser->setSource(QUrl::fromLocalFile(m_folder + QString::fromLatin1(help::kFirstPage)));
    });
    home->setObjectName(QStringLiteral("helpHome"));
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Найти "), bar));
    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("helpFind"));
    m_find->setClearButtonEnabled(true);
    m_find->setMaximumWidth(260);
    bar->addWidget(m_find);
    // The platform's Find key moves to the find box from anywhere in the window; the action is
    // added to the window so that its shortcut is live.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, m_find, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    connect(m_find, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Off at first; the browser's availability signals turn them on as history grows.
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    // Starting widths in pixels; the stretch factor gives any extra width to the page.
    split->setSizes({280, 700});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString page = item->data(0, kPageRole).toString();
        // Clicking a heading without a page does nothing.
        if (!page.isEmpty())
            m_browser->setSource(QUrl::fromLocalFile(m_folder + page));
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    connect(split, &QSplitter::splitterMoved, this, &HelpWindow::fitPictures);

    setMinimumSize(560, 380);
    keepOnScreen(this, QSize(1000, 720));
}

HelpWindow& HelpWindow::shared()
{
    // Made once on first use and without a parent, so it does not depend on the window that first
    // asked for help.
    static HelpWindow* window = [] {
        auto* w = new HelpWindow;
        // Lives as long as the application; closed with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, &QObject::deleteLater);
        return w;
    }();
    return *window;
}

void HelpWindow::loadContents(const QString& contents)
{
    m_contents->clear();
    QFile file(contents);
    // An unreadable contents file leaves the tree empty, while the pages can still be shown.
    if (file.open(QIODevice::ReadOnly))
        addTopics(nullptr, m_contents, help::parseContents(file.readAll()));
    m_contents->expandAll();
}

void HelpWindow::showManual(const QString& folder, const QString& contents, const QString& page)
{
    // Made absolute with a trailing "/" so that comparing with m_folder, and cutting paths in
    // pageOf, give the same form every time.
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    const bool otherManual = dir != m_folder;
    if (otherManual) {
        m_folder = dir;
        loadContents(contents);
        m_browser->setSearchPaths({dir});
    }
    const QString target = page.isEmpty() ? QString::fromLatin1(help::kFirstPage) : page;
    if (currentPage() != target)
        m_browser->setSource(QUrl::fromLocalFile(dir + target));
    if (otherManual) {
        // Back and forward walk within one manual.
        m_browser->clearHistory();
    }

    // Above an open modal dialog a window must be modal too to take input.
    const bool modal = QApplication::activeModalWidget() && QApplication::activeModalWidget() != this;
    // Modality takes effect only while the window is hidden, so it is hidden first; it is switched
    // either way, to match whether a modal dialog other than itself is active.
    if (modal != (windowModality() == Qt::ApplicationModal)) {
        hide();
        setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    // Brings an already open window to the front as well.
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentPage() const
{
    return pageOf(m_browser->source());
}

QString HelpWindow::pageOf(const QUrl& url) const
{
    const QString path = url.toLocalFile();
    // A path outside the folder comes back whole and then matches no line of the tree.
    return path.startsWith(m_folder) ? path.mid(m_folder.size()) : path;
}

bool HelpWindow::findNext()
{
    const QString text = m_find->text();
    if (text.isEmpty())
        return false;
    // A hit selects the text and leaves the cursor after it, so Return again finds the next one.
    if (m_browser->find(text))
        return true;
    // From the top once more.
    QTextCursor top = m_browser->textCursor();
    top.movePosition(QTextCursor::Start);
    m_browser->setTextCursor(top);
    // False only when the text is nowhere in the page.
    return m_browser->find(text);
}

void HelpWindow::fitPictures()
{
    // A picture of a whole window is wider than the page beside the contents:
    // shown narrower (the file keeps its size for the CHM and browsers).
    const qreal room = m_browser->viewport()->width() - 2 * m_browser->document()->documentMargin() - 4;
    QTextDocument* doc = m_browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            // The picture is looked up among the document's resources by the image's name.
            const QImage picture = doc->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (picture.isNull())
                continue;
            // A picture narrower than the room keeps its natural width, so shrinking is undone
            // when the room grows again.
            const qreal width = std::min<qreal>(picture.width(), room);
            // Pictures already within a pixel of their width are left alone, so a resize does not
            // reformat them.
            if (qAbs(image.width() - width) < 1)
                continue;
            image.setWidth(width);
            // Keeps the aspect ratio: a 1200x800 picture in 600 of room becomes 600x400.
            image.setHeight(picture.height() * width / picture.width());
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // The image's fragment is selected again and given the new size.
            cursor.setCharFormat(image);
        }
    }
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page's width changes with the window's.
    fitPictures();
}

void HelpWindow::pageChanged(const QUrl& url)
{
    fitPictures();
    setWindowTitle(m_browser->documentTitle().isEmpty() ? QStringLiteral("Справка")
                                                        : QStringLiteral("Справка - ") + m_browser->documentTitle());
    // The signal comes before source() names the new page.
    const QString page = pageOf(url);
    // The first match among the top-level lines is made current with the tree's signals blocked,
    // so the change is not taken for a choice made in the tree; a page the tree lacks leaves the
    // old line current.
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* item = findItem(m_contents->topLevelItem(i), page)) {
            const QSignalBlocker quiet(m_contents);
            m_contents->setCurrentItem(item);
            return;
        }
    }
}

} // namespace sarnelo
