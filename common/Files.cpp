/*
 * Path and text helpers. findNoCase resolves a name against the folder's real spelling. readLines
 * and decodeText turn bytes into lines, trying UTF-8 first and falling back to code page 1251.
 * writeLinesForWindowsPrograms writes code page 1251 with CR LF through a save file.
 */
#include "Files.h"

#include "dbf/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace sarnelo::files {

QString withSeparator(const QString& dir)
{
    if (dir.isEmpty() || dir.endsWith('/') || dir.endsWith('\\'))
        return dir;
    return dir + '/';
}

QString findNoCase(const QString& dir, const QString& name)
{
    const QString exact = dir + name;
#ifndef Q_OS_WIN
    // Outside Windows an exact hit is taken at once, with no folder listing.
    if (QFileInfo::exists(exact))
        return exact;
#endif
    // On a file system that ignores case the name asked for would open the
    // file too; the folder's own spelling is returned all the same, so that
    // messages and callers see the file as the user named it.
    QString folder = dir;
    if (folder.endsWith('\\'))
        folder.chop(1);
    const QDir d(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = d.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An exact entry wins over a case-insensitive one, so with both "Cut.ini" and "cut.ini"
    // present, the name asked for is returned.
    if (entries.contains(name))
        return exact;
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + e;
    return exact;
}

bool readLines(const QString& path, QStringList* lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString text = decodeText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    QStringList out = text.split('\n');
    // A final line break leaves one empty piece after split, and it is dropped: "a\nb\n" gives two
    // lines, and an empty file gives none.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    *lines = out;
    return true;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Stateless decoding flags any invalid sequence, and then the whole text is read as code page
    // 1251 instead.
    if (utf8.hasError())
        return dbf::decode(bytes, dbf::CodePage::Cp1251);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool writeLinesForWindowsPrograms(const QString& path, const QStringList& lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += dbf::encode(line, dbf::CodePage::Cp1251) + "\r\n";
    // The target is replaced only on commit, so a short write never reaches the file.
    return f.write(bytes) == bytes.size() && f.commit();
}

} // namespace sarnelo::files
