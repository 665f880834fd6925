#pragma once
// Reading back a file written for the workshop's Windows programs.

#include "common/dbf/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace sarnelo::test {

// The lines of a file in code page 1251 with every line ended by CR LF; a
// bare LF or a missing last CR LF shows as a line of its own that no
// expectation holds.
inline QStringList windowsFileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList lines = dbf::decode(bytes, dbf::CodePage::Cp1251).split(QStringLiteral("\r\n"));
    if (!bytes.endsWith("\r\n"))
        lines << QStringLiteral("<no CR LF at the end>");
    else
        lines.removeLast();
    for (const QString& line : lines)
        if (line.contains('\n') || line.contains('\r'))
            return {QStringLiteral("<bare line break>")};
    return lines;
}

} // namespace sarnelo::test
