#pragma once
// The program's own help window, for where no CHM viewer is registered
// (Linux always): the contents of a manual on the left, the page on the
// right, back and forward, and a search in the page. It shows the HTML copy
// of the manual that lies beside the CHM file (see HelpPages.h).
//
// One window per program, made on first use; while a modal dialog is open
// it opens modal too, so that the help of a dialog can be read and scrolled.

#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace sarnelo {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The one window of the program.
    static HelpWindow& shared();

    // Shows PAGE (the first page when empty) of the manual whose pages lie in
    // FOLDER, reading its contents file CONTENTS when the manual changes.
    void showManual(const QString& folder, const QString& contents, const QString& page);

    // What the window shows (for the tests and the pictures of the manual).
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }
    QTreeWidget* contents() const { return m_contents; }
    QLineEdit* findBox() const { return m_find; }
    // Finds the text of the search box from the cursor on (wrapping once);
    // false when the page does not hold it.
    bool findNext();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pageChanged(const QUrl& url);
    QString pageOf(const QUrl& url) const;
    void fitPictures();
    void loadContents(const QString& contents);

    QTreeWidget* m_contents = nullptr;
    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_find = nullptr;
    QString m_folder;
};

} // namespace sarnelo
