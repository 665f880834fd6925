/*
 * Opens the help manuals and sends F1 to them. showManual tries the CHM through the system viewer
 * when the file exists and a viewer is registered, falls back to the HTML pages in the shared
 * HelpWindow, and otherwise reports the missing file through the dialog service. ContextHelp
 * filters every event of the application; on a bare F1 it finds a page with pageFor, which asks
 * helpPageOf about the window and then about each window it was opened from, each answer coming
 * from the table in help.
 */
#include "common/gui/ContextHelp.h"

#include "common/DialogService.h"
#include "common/gui/HelpPages.h"
#include "common/gui/HelpWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QUrl>

namespace sarnelo {

namespace {

// The object name comes first when set, then each class name from the most derived class up to
// QObject, so the most specific name the table knows wins.
QStringList namesOf(const QWidget* window)
{
    QStringList names;
    if (!window->objectName().isEmpty())
        names << window->objectName();
    for (const QMetaObject* m = window->metaObject(); m; m = m->superClass())
        names << QString::fromLatin1(m->className());
    return names;
}

// When OPEN is given it alone decides and PAGE is ignored. On Windows, with a page asked for,
// hh.exe is started with "file::/page"; if it does not start, or no page was asked for, the file
// goes to the desktop's URL handler.
bool openChm(const QString& chm, const QString& page, const OpenDocument& open)
{
    if (open)
        return open(chm);
#ifdef Q_OS_WIN
    // The viewer of the system opens a page inside the file as "file::/page".
    if (!page.isEmpty() &&
        QProcess::startDetached(QStringLiteral("hh.exe"), {QDir::toNativeSeparators(chm) + QStringLiteral("::/") + page}))
        return true;
#else
    Q_UNUSED(page);
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(chm));
}

} // namespace

// An empty or missing default value of the .chm key counts as no viewer.
bool chmViewerRegistered()
{
#ifdef Q_OS_WIN
    const QSettings classes(QStringLiteral("HKEY_CLASSES_ROOT\\.chm"), QSettings::NativeFormat);
    return !classes.value(QStringLiteral("Default")).toString().isEmpty();
#else
    return false;
#endif
}

bool showManual(const QString& progDir, const QString& chmName, const QString& page, const OpenDocument& open)
{
    const help::ManualFiles manual = help::manualFiles(progDir, chmName);
    // A CHM that exists but fails to open falls through to the HTML pages, not to the error.
    if (manual.hasChm() && chmViewerRegistered() && openChm(manual.chm, page, open))
        return true;
    if (manual.hasPages()) {
        HelpWindow::shared().showManual(manual.pagesFolder, manual.contents, page);
        return true;
    }
    // When the CHM exists, the pages must be what is missing, so their first page is named, such
    // as "HLP/Sarnelo/index.html"; otherwise the CHM path is named, even when the pages are
    // missing too.
    const QString missing = manual.hasChm() ? manual.pagesFolder + QString::fromLatin1(help::kFirstPage) : manual.chm;
    DialogService::current().error(QStringLiteral("Не найден файл %1").arg(QDir::toNativeSeparators(missing)));
    return false;
}

QString helpPageOf(const QWidget* window)
{
    const QStringList names = namesOf(window);
    // Stays -1 unless the table names a tab widget and the window has a child of that name; -1
    // makes pageForWindow give the window's own page.
    int tab = -1;
    const QString tabs = help::tabsOfWindow(names);
    if (!tabs.isEmpty())
        if (const auto* t = window->findChild<const QTabWidget*>(tabs))
            tab = t->currentIndex();
    return help::pageForWindow(names, tab);
}

ContextHelp::ContextHelp(QString progDir, QObject* parent) : QObject(parent), m_progDir(std::move(progDir))
{
    // A filter on the application object sees the key events of every widget before the widget
    // does.
    qApp->installEventFilter(this);
}

ContextHelp::~ContextHelp()
{
    // The application object may be gone already when this object outlives it.
    if (qApp)
        qApp->removeEventFilter(this);
}

QString ContextHelp::pageFor(const QWidget* widget)
{
    // A window without a page of its own (a file chooser, a menu, a list
    // opened from a dialog) is helped by the window it was opened from.
    for (const QWidget* w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QString page = helpPageOf(w);
        if (!page.isEmpty())
            return page;
    }
    // Reached when neither the window nor any window above it has a page, and also for a null
    // WIDGET.
    return QString::fromLatin1(help::kFirstPage);
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event)
{
    // A single F1 press brings both kinds: ShortcutOverride first, then KeyPress once the override
    // has been accepted.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift+F1 and the like, and events on objects that are not widgets, pass on untouched.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // F1 is ours in every window: the window's own F1 command does not run,
        // and the key comes back as a key press.
        event->accept();
        return true;
    }
    // Always the forms manual; the check above makes WATCHED a widget, so the cast holds.
    showManual(m_progDir, QString::fromLatin1(help::kFormsManual), pageFor(static_cast<QWidget*>(watched)));
    return true;
}

} // namespace sarnelo
