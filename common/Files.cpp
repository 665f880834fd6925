#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (QFileInfo::exists(exact))
        return exact;
    QString folder = dir;
    if (folder.endsWith('\\'))
        folder.chop(1);
    const QDir d(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = d.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    QStringList out = text.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    *lines = out;
    return true;
}

} // namespace sarnelo::files
