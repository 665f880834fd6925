#pragma once
// "Сервис" - "Перенос базы данных Access в Сарнело...": the migration of a
// workshop's Access database with a file chooser, a progress bar and the
// summary at the end.

class QWidget;

namespace sarnelo {

// Asks for the Access file and the folder of the new database, migrates with
// a progress bar (its "Прервать" undoes the copy) and shows the summary or
// the reason it stopped.
void runAccessMigration(QWidget* parent);

} // namespace sarnelo
