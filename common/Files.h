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

// The small text files shared with the workshop's other Windows programs
// (CBDpath.ini, !mebeltrelm.ini, RPath.ini, RVar.ini ...) go through this one
// pair, so that every such file is read and written the same way.
//
// The lines of a text file: UTF-8 when the bytes are valid UTF-8 (a leading
// byte-order mark is dropped), otherwise code page 1251, the code page those
// programs write in; CR LF, LF and CR all end a line. False when the file
// cannot be read.
bool readLines(const QString& path, QStringList* lines);
// The same rule for bytes already read: the text, without a byte-order mark.
QString decodeText(const QByteArray& bytes);

// Writes LINES for those programs: code page 1251 (a character it cannot hold
// becomes "?"), each line ended by CR LF, replacing the file as a whole. False
// when the file cannot be written.
bool writeLinesForWindowsPrograms(const QString& path, const QStringList& lines);

} // namespace sarnelo::files
