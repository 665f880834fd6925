/*
 * Holds the table that maps windows to pages, and the text work behind the help: finding a
 * manual's files, reading an HHC contents file into a Topic tree, and listing pages. entryFor
 * matches a list of names against the table, and pageForWindow and tabsOfWindow both read the
 * entry it returns. parseContents scans tags with one regular expression and keeps a stack of open
 * lists, so that a nested UL becomes the children of the item before it; attribute and unescape
 * pull out and decode the param values.
 */
#include "common/gui/HelpPages.h"

#include "common/Files.h"
#include "common/dbf/CodePage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace sarnelo::help {

namespace {

// The one table of context help: a window's object name or class name, and
// its page in the forms manual (or one page per tab of TABS).
struct WindowPage {
    const char* name;
    const char* page;
    // Object name of the child QTabWidget whose current index picks from tabPages; null for
    // windows without pages per tab.
    const char* tabs = nullptr;
    // Indexed by tab number; a tab past the end of the list falls back to page.
    QStringList tabPages = {};
};

// A function-local static, built on first call, so the returned reference stays valid for the rest
// of the program.
const QVector<WindowPage>& windowPages()
{
    static const QVector<WindowPage> table = {
        // The main program.
        {"MainWindow", "main_window.html"},
        {"ColumnEditor", "column_editor.html"},
        {"ParametersDialog", "parameters.html", "parameterTabs",
         {"params_geometry.html", "params_maps.html", "params_archive.html", "params_folders.html",
          "params_dialogs.html"}},
        {"AboutBox", "about.html"},
        {"PartCard", "part_card.html"},
        {"BlockDialog", "block_dialog.html"},
        {"SheetCard", "sheet_card.html"},
        {"KindsDirectory", "kinds.html"},
        {"EdgesDirectory", "edges.html"},
        {"UnitsDirectory", "units.html"},
        {"OrdersDirectory", "orders.html"},
        {"CellsDirectory", "cells.html"},
        {"CellCard", "cell_card.html"},
        {"CuttingRunDialog", "cutting_run.html"},
        {"VariantBrowser", "variant_browser.html"},
        {"ArchiveDialog", "archive.html"},
        // The editor, Vizorka.
        {"EditorWindow", "editor.html"},
        {"BlankDialog", "blank.html"},
        {"SheetChooser", "sheet_chooser.html"},
        // The plug-ins' windows.
        {"ExportDialog", "export.html"},
        {"ImportDialog", "import.html"},
        {"ReportDialog", "reports.html"},
        {"QPrintPreviewDialog", "printouts.html"},
        {"LibraryWindow", "library.html"},
        {"LibraryPartCard", "library_part.html"},
        {"LibraryKindsDirectory", "library_kinds.html"},
        {"ProductCard", "product_card.html"},
        {"GroupChooser", "groups.html"},
        {"GroupNameEditor", "groups.html"},
        {"ReplacePanel", "replace.html"},
        // The help window itself.
        {"HelpWindow", "help_window.html"},
    };
    return table;
}

const WindowPage* entryFor(const QStringList& names)
{
    // Names are tried in the caller's order: the object name beats class names, a derived class
    // beats its bases. A name such as "sarnelo::PartCard" is cut after its last "::" to "PartCard"
    // before comparing.
    for (QString name : names) {
        const int colons = name.lastIndexOf(QStringLiteral("::"));
        if (colons >= 0)
            name = name.mid(colons + 2);
        for (const WindowPage& e : windowPages())
            if (name == QLatin1String(e.name))
                return &e;
    }
    return nullptr;
}

QString attribute(const QString& tag, const QString& name)
{
    // Matches NAME=value in any case, with the value in double quotes, single quotes or bare; each
    // form has its own capture group.
    const QRegularExpression re(name + QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(tag);
    if (!m.hasMatch())
        return {};
    // The first group that took part is returned, so an empty quoted value gives an empty text
    // rather than no match.
    for (int i = 1; i <= 3; ++i)
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    return {};
}

QString unescape(QString s)
{
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Replaced last so that "&amp;lt;" becomes "&lt;" and not "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

} // namespace

bool ManualFiles::hasChm() const
{
    // False both for a missing path and for a folder.
    return QFileInfo(chm).isFile();
}

bool ManualFiles::hasPages() const
{
    return QFileInfo(files::findNoCase(pagesFolder, QString::fromLatin1(kFirstPage))).isFile();
}

ManualFiles manualFiles(const QString& progDir, const QString& chmName)
{
    const QString hlp = files::findNoCase(files::withSeparator(progDir), QStringLiteral("HLP"));
    // completeBaseName drops only the last suffix, so "Sarnelo3.chm" names the folder "Sarnelo3".
    const QString base = QFileInfo(chmName).completeBaseName();
    ManualFiles m;
    m.chm = files::findNoCase(files::withSeparator(hlp), chmName);
    m.pagesFolder = files::withSeparator(files::findNoCase(files::withSeparator(hlp), base));
    m.contents = files::findNoCase(m.pagesFolder, base + QStringLiteral(".hhc"));
    return m;
}

QVector<Topic> parseContents(const QByteArray& hhc)
{
    // The charset is looked for only in the first 2048 bytes, read as Latin-1; any other file is
    // decoded by files::decodeText.
    const bool cp1251 = QString::fromLatin1(hhc.left(2048)).contains(QStringLiteral("windows-1251"), Qt::CaseInsensitive);
    const QString text = cp1251 ? dbf::decode(hhc, dbf::CodePage::Cp1251) : files::decodeText(hhc);

    QVector<Topic> root;
    // The open lists, innermost last; each holds the list it appends to.
    QVector<QVector<Topic>*> lists;
    QVector<Topic>* current = &root;
    // Objects before the first <UL> are never taken as items, since inItem needs this.
    bool started = false;   // inside the first <UL>
    Topic pending;
    bool inItem = false;
    static const QRegularExpression tagRe(QStringLiteral("<\\s*(/?)\\s*([a-zA-Z]+)([^>]*)>"));
    for (auto it = tagRe.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString tag = m.captured(2).toLower();
        const QString attrs = m.captured(3);
        if (tag == QLatin1String("ul") && !closing) {
            if (!started) {
                started = true;
                lists.push_back(&root);
                current = &root;
                continue;
            }
            // A nested list belongs to the last item of the current list.
            if (current->isEmpty())
                current->push_back(Topic{});
            // The list to go back to on the matching </UL> is pushed before descending into the
            // last item's children.
            lists.push_back(current);
            current = &current->last().children;
        } else if (tag == QLatin1String("ul") && closing) {
            // A stray </UL> with nothing open is ignored; closing the outermost list returns to
            // root, so later items land at the top level again.
            if (!lists.isEmpty()) {
                current = lists.takeLast();
                if (lists.isEmpty())
                    current = &root;
            }
        } else if (tag == QLatin1String("object") && !closing) {
            // Each <OBJECT> starts a fresh pending topic; only a "text/sitemap" object inside the
            // lists collects params.
            inItem = started && attribute(attrs, QStringLiteral("type")).compare(QStringLiteral("text/sitemap"),
                                                                                Qt::CaseInsensitive) == 0;
            pending = Topic{};
        } else if (tag == QLatin1String("param") && inItem) {
            const QString name = attribute(attrs, QStringLiteral("name"));
            const QString value = unescape(attribute(attrs, QStringLiteral("value")));
            // The first Name and the first Local win; later ones in the same object are ignored.
            if (name.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 && pending.title.isEmpty())
                pending.title = value;
            else if (name.compare(QStringLiteral("Local"), Qt::CaseInsensitive) == 0 && pending.page.isEmpty())
                pending.page = value;
        } else if (tag == QLatin1String("object") && closing && inItem) {
            inItem = false;
            // An object with neither title nor page is dropped. <LI> tags are never looked at,
            // which is why their missing closing tags do no harm.
            if (!pending.title.isEmpty() || !pending.page.isEmpty())
                current->push_back(pending);
        }
    }
    return root;
}

QStringList pagesOf(const QVector<Topic>& topics)
{
    QStringList out;
    for (const Topic& t : topics) {
        // Depth-first, parent before children, keeping first occurrences: topic A (page a) with
        // children B (page a) and C (page c) gives [a, c].
        if (!t.page.isEmpty() && !out.contains(t.page))
            out << t.page;
        for (const QString& p : pagesOf(t.children))
            if (!out.contains(p))
                out << p;
    }
    return out;
}

QString pageForWindow(const QStringList& names, int tab)
{
    const WindowPage* e = entryFor(names);
    if (!e)
        return {};
    // For ParametersDialog, tab 2 gives "params_archive.html"; tab -1 or 5 gives
    // "parameters.html".
    if (tab >= 0 && tab < e->tabPages.size())
        return e->tabPages[tab];
    return QString::fromLatin1(e->page);
}

QString tabsOfWindow(const QStringList& names)
{
    const WindowPage* e = entryFor(names);
    return e && e->tabs ? QString::fromLatin1(e->tabs) : QString();
}

QStringList contextPages()
{
    QStringList out;
    for (const WindowPage& e : windowPages()) {
        // The window's own page comes before its tab pages, and a page shared by two windows, as
        // with GroupChooser and GroupNameEditor, is listed once.
        for (const QString& p : QStringList{QString::fromLatin1(e.page)} + e.tabPages)
            if (!out.contains(p))
                out << p;
    }
    return out;
}

} // namespace sarnelo::help
