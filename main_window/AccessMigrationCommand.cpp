/*
 * Runs an Access-to-new-database migration from the GUI. It first checks that Access files can be
 * read at all, then asks for the source file and the target folder, returning quietly if either
 * dialog is cancelled. It then calls migration::migrateToFolder, whose callback drives a 0–1000
 * progress dialog and lets the user abort. The call ends with either summaryMessage or the
 * DbError's text in a message box. Every dialog shares kCaption as its title.
 */
#include "AccessMigrationCommand.h"

#include "common/Database.h"
#include "common/DialogService.h"
#include "database/Connection.h"
#include "database/Startup.h"
#include "migration/AccessFile.h"
#include "migration/AccessMigration.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace sarnelo {

namespace {

const QString kCaption = QStringLiteral("Перенос базы данных Access в Сарнело");

// The summary for a message box: the tables that brought rows, then the notes.
QString summaryMessage(const migration::Summary& s, const QString& database)
{
    // Tables that moved no rows are left out. For example, counts {A: 5, B: 0} give just "A: 5".
    QStringList rows;
    for (const migration::TableCount& c : s.counts)
        if (c.rows > 0)
            rows << QStringLiteral("%1: %2").arg(c.table).arg(c.rows);
    QString text = QStringLiteral("Перенос базы данных завершен.\nСоздана база данных %1\n\nПеренесено строк:\n%2")
                       .arg(QDir::toNativeSeparators(database), rows.join(QStringLiteral(", ")));
    // The notes section is added only when there are notes, as a dash-led list on separate lines.
    if (!s.notes.isEmpty())
        text += QStringLiteral("\n\nЗамечания:\n- ") + s.notes.join(QStringLiteral("\n- "));
    return text;
}

} // namespace

void runAccessMigration(QWidget* parent)
{
    // The check comes before any file dialog, so a build without the reader fails at once instead
    // of after the user has picked files.
    if (!access::AccessFile::available()) {
        DialogService::current().error(
            QStringLiteral("Чтение файлов Access недоступно в этой сборке (нет библиотеки libmdb)"), kCaption);
        return;
    }
    const QString start = session().dirs.DbDir;
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Файл базы данных Access"), start,
        QStringLiteral("Базы данных Access (*.mdb *.MDB);;Все файлы (*)"));
    if (file.isEmpty())
        return;
    const QString folder = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Каталог новой базы данных Сарнело (в нем не должно быть базы данных)"),
        QFileInfo(file).absolutePath());
    if (folder.isEmpty())
        return;
    // The folder is made absolute and given a trailing '/' before it is passed to migrateToFolder
    // and databasePath.
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');

    QProgressDialog progress(QStringLiteral("Чтение файла %1").arg(QFileInfo(file).fileName()),
                             QStringLiteral("Прервать"), 0, 1000, parent);
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    // A minimum duration of zero shows the dialog at once. setValue(0) followed by processEvents
    // paints it before the migration starts its blocking work.
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(420);
    progress.setValue(0);
    QApplication::processEvents();
    try {
        const migration::Summary summary =
            migration::migrateToFolder(file, dir, [&](const QString& table, qint64 done, qint64 total) {
                // A non-empty table name labels the per-table phase. An empty name with done > 0
                // switches to the final recount-and-index label. An empty name with done == 0
                // leaves the label as it was.
                if (!table.isEmpty())
                    progress.setLabelText(QStringLiteral("Перенос таблицы %1").arg(table));
                else if (done > 0)
                    progress.setLabelText(QStringLiteral("Пересчет признаков использования и создание индексов"));
                // Progress is scaled to 0..1000 in qint64 before the int conversion: done 250 of
                // total 2000 gives 125. A total of 0 gives 0, which avoids a division by zero.
                progress.setValue(total > 0 ? int(done * 1000 / total) : 0);
                QApplication::processEvents();
                // The return value is false once the user has pressed "Прервать".
                return !progress.wasCanceled();
            });
        // The bar is filled and the progress dialog closed before the summary box opens, so the
        // window-modal progress dialog does not sit over it.
        progress.setValue(1000);
        progress.close();
        DialogService::current().message(summaryMessage(summary, databasePath(dir)), kCaption);
    } catch (const DbError& e) {
        progress.close();
        DialogService::current().error(e.message(), kCaption);
    }
}

} // namespace sarnelo
