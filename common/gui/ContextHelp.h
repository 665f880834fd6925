#pragma once
// Opening the help: a manual through the shell's CHM viewer where one is
// registered (Windows), else the same pages in the program's help window; and
// F1 in any window of the program opening that window's page.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace sarnelo {

// How a CHM file is opened by the shell (replaced by the tests).
using OpenDocument = std::function<bool(const QString& path)>;

// True where the system has a viewer for CHM files (a handler of ".chm" in the
// Windows registry); never elsewhere.
bool chmViewerRegistered();

// Opens PAGE (the first page when empty) of the manual CHMNAME ("Sarnelo.chm"
// or "Sarnelo3.chm") of the program folder PROGDIR: the CHM with OPEN where a
// viewer is registered, else the HTML pages in the help window. A manual that
// is not there is told through the dialog service ("Не найден файл ..."),
// naming the CHM file, or the pages' folder when only the CHM is there but
// cannot be shown. False when nothing was opened.
bool showManual(const QString& progDir, const QString& chmName, const QString& page = {},
                const OpenDocument& open = {});

// The forms manual's page for WINDOW, or empty (see help::pageForWindow).
QString helpPageOf(const QWidget* window);

// Context help: F1 (without modifiers) in any window of the application opens
// the forms manual on that window's page, instead of whatever F1 would do
// there; a window the table does not know gives the page of the window it was
// opened from, else the first page. Installed once on the application in the
// programs' main().
class ContextHelp : public QObject {
    Q_OBJECT
public:
    explicit ContextHelp(QString progDir, QObject* parent = nullptr);
    ~ContextHelp() override;

    // The page F1 opens for WIDGET's window.
    static QString pageFor(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_progDir;
};

} // namespace sarnelo
