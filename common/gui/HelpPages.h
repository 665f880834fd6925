#pragma once
// The help manuals without a window: where a manual's pages lie in the
// program folder, the contents tree read from its contents file, and the one
// table that names the page of each window of the programs and plug-ins (the
// context help of F1).
//
// The program folder's HLP holds each manual twice: "Sarnelo.chm" for a CHM
// viewer and the same pages as plain HTML in "Sarnelo/" (contents file
// "Sarnelo.hhc" beside them), which the program's own help window shows.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo::help {

// The two manuals, by the names of their CHM files.
inline constexpr char kFormsManual[] = "Sarnelo.chm";        // "Помощь :  Настройка, формы, кнопки "
inline constexpr char kTechnologyManual[] = "Sarnelo3.chm";  // "Помощь :  Технология работы  с программой"
// The first page of every manual.
inline constexpr char kFirstPage[] = "index.html";

// The places of one manual in a program folder (found without regard to case;
// a part that does not exist is named as it would be).
struct ManualFiles {
    QString chm;          // HLP/Sarnelo.chm
    QString pagesFolder;  // HLP/Sarnelo/ (with a trailing "/")
    QString contents;     // HLP/Sarnelo/Sarnelo.hhc

    bool hasChm() const;
    bool hasPages() const;   // the folder with its first page
};
ManualFiles manualFiles(const QString& progDir, const QString& chmName);

// One line of the contents tree.
struct Topic {
    QString title;
    QString page;   // relative to the manual's folder, may be empty for a heading
    QVector<Topic> children;
};

// The tree of a contents file of the CHM project format (nested <UL> of <LI>
// with a "text/sitemap" <OBJECT> whose <param>s give "Name" and "Local").
// Read leniently: tags in any case, missing closing tags; the site-properties
// object is skipped. The bytes are UTF-8 unless a charset says windows-1251.
QVector<Topic> parseContents(const QByteArray& hhc);
// Every page the tree names, in order, each once.
QStringList pagesOf(const QVector<Topic>& topics);

// The help page of a window, for F1. NAMES are the window's object name and
// its class names from the most derived up (namespaces are ignored); the first
// that the table knows gives the page. A window with pages on tabs (the
// parameters dialog) gives its current TAB. Empty when the table knows none
// of the names.
QString pageForWindow(const QStringList& names, int tab = -1);
// The name of the child tab widget whose current page chooses the help page
// of a window of NAMES, or empty.
QString tabsOfWindow(const QStringList& names);
// Every page the table names (for the tests).
QStringList contextPages();

} // namespace sarnelo::help
