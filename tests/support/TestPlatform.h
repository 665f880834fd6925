#pragma once
// What every test program sets up before its application object: fonts for
// the offscreen platform, and on Windows Qt's messages and the Qt Test log on
// the standard streams that ctest reads. Without a console (ctest's pipes)
// Qt sends both to the debugger's output there, and a failing test would say
// nothing.

#include "common/OffscreenFonts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace sarnelo::test {

inline void preparePlatform()
{
    sarnelo::useSystemFontsOffscreen();
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING"))
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
#endif
}

// The offscreen platform with one screen of `size` (and window frames when
// `frames`), described in a file of `folder`, which becomes the working
// folder until the application object is made (the platform's arguments are
// split at colons, so the file is named without a drive letter; Windows
// cannot remove a folder that is a working folder). False, with a line on standard error, when the file
// cannot be written.
inline bool useOffscreenScreen(const QString& folder, QSize size, bool frames)
{
    QFile out(folder + QStringLiteral("/screen.json"));
    if (folder.isEmpty() || !out.open(QIODevice::WriteOnly) || !QDir::setCurrent(folder)) {
        std::fprintf(stderr, "cannot write the screen file in %s\n", qPrintable(folder));
        return false;
    }
    out.write(QStringLiteral("{\"windowFrameMargins\": %1, \"screens\": [{\"name\": \"screen\", \"x\": 0, "
                             "\"y\": 0, \"width\": %2, \"height\": %3, \"logicalDpi\": 96, "
                             "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                  .arg(frames ? QStringLiteral("true") : QStringLiteral("false"))
                  .arg(size.width())
                  .arg(size.height())
                  .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    return true;
}

} // namespace sarnelo::test
