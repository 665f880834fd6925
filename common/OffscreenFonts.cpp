#include "common/OffscreenFonts.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#  include <QDir>
#  include <QString>
#  include <windows.h>
#endif

namespace sarnelo {

void useSystemFontsOffscreen()
{
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        return;
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const QString fonts = QDir(QString::fromWCharArray(windows, int(length))).filePath(QStringLiteral("Fonts"));
    // Qt reads the variable back in the local code page, as written here.
    qputenv("QT_QPA_FONTDIR", QDir::toNativeSeparators(fonts).toLocal8Bit());
#endif
}

} // namespace sarnelo
