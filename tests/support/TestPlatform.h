#pragma once
// What every test program sets up before its application object: fonts for
// the offscreen platform, and on Windows Qt's messages and the Qt Test log on
// the standard streams that ctest reads. Without a console (ctest's pipes)
// Qt sends both to the debugger's output there, and a failing test would say
// nothing.

#include "common/OffscreenFonts.h"

#include <QByteArray>
#include <QtGlobal>

namespace sarnelo::test {

inline void preparePlatform()
{
    sarnelo::useSystemFontsOffscreen();
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING"))
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
#endif
}

} // namespace sarnelo::test
