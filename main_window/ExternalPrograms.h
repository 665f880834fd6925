#pragma once
// Outside programs and documents the main window starts: the data-preparation
// program, the calculator, the help files and the technology document.
// Nothing is expected back; a program or file that cannot be started is told
// to the user through the dialog service, never a crash.

#include <QString>
#include <QStringList>

#include <functional>

namespace sarnelo {

// How a program is started and a document opened; replaced by tests.
struct Launcher {
    // Starts a program detached; false when it could not be started.
    std::function<bool(const QString& program, const QStringList& args, const QString& workDir)> start;
    // Opens a document with its program; false when that failed.
    std::function<bool(const QString& path)> open;

    static Launcher system();
};

Launcher& launcher();

// "Подпрограмма  "Сарнело - клиент"  версия 3.00": Podgotovka in the program
// folder, started there.
bool startPreparationProgram(const QString& progDir);
// "Калькулятор": the system calculator.
bool startCalculator();
// The help files "Sarnelo.chm" / "Sarnelo3.chm" of the folder HLP: with the
// shell's CHM viewer where one is registered, else their pages (HLP/Sarnelo/,
// HLP/Sarnelo3/) in the program's help window.
bool openHelp(const QString& progDir, const QString& fileName);
// "Технология работы с программой": DOC/TrelmSarneloTHL.doc with the word
// processor (Winword on Windows, the document's program elsewhere).
bool openTechnologyDocument(const QString& progDir);

} // namespace sarnelo
