#pragma once
// Qt's own dialogs (file, colour, page set-up, print preview, the standard
// buttons) speak Russian like the rest of the program: every program installs
// Qt's Russian translation right after it creates its application object.

#include <QString>

class QCoreApplication;

namespace sarnelo {

// Looks for "qtbase_ru.qm" in the program folder's "translations" folder
// first (a deployed program carries its own), then in Qt's translations
// folder. Returns false when neither has it; the program then stays usable
// with Qt's English texts.
bool installRussianTranslation(QCoreApplication& app);

// The folders searched, in order (for the message of a missing file).
QStringList russianTranslationFolders();

}  // namespace sarnelo
