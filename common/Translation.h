#pragma once
// Qt's own dialogs (file, colour, page set-up, print preview, the standard
// buttons) speak Russian like the rest of the program: every program installs
// Qt's Russian translation right after it creates its application object.

#include <QString>
#include <QTranslator>

#include <memory>

class QCoreApplication;

namespace sarnelo {

// Looks for "qtbase_ru.qm" in the program folder's "translations" folder
// first (a deployed program carries its own), then in Qt's translations
// folder. Returns false when neither has it; the program then stays usable
// with Qt's English texts.
bool installRussianTranslation(QCoreApplication& app);

// The translation loaded from the first of those folders that has it, not yet
// installed; empty when none has it. A plug-in installs it for the time its
// own window is open, relying on nothing of its host.
std::unique_ptr<QTranslator> loadRussianTranslation();

// The folders searched, in order (for the message of a missing file).
QStringList russianTranslationFolders();

}  // namespace sarnelo
