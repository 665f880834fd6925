#pragma once
// File helpers shared by every deliverable.

#include <QString>
#include <QStringList>

namespace sarnelo::files {

// The path of NAME in DIR, matched without regard to case (the workshop's
// files were written on a system that ignores case: "Cut.ini" and "cut.ini"
// are one file). When no entry matches, DIR + NAME as given. DIR may be empty
// (the current folder) and may end with "/" or "\".
QString findNoCase(const QString& dir, const QString& name);

// DIR with a trailing separator ("/" is added unless it ends with "/" or "\").
QString withSeparator(const QString& dir);

// The first lines of a text file (UTF-8, CR/LF tolerated); false when the
// file cannot be read.
bool readLines(const QString& path, QStringList* lines);

} // namespace sarnelo::files
