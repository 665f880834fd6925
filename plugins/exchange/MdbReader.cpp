// The Инвертор file is read through the project's Access reader (libmdb),
// when the build found libmdb.

#include "InvertorImport.h"

#include "common/Database.h"
#include "migration/AccessFile.h"

#include <QFileInfo>

#include <memory>

namespace sarnelo::exchange {

bool invertorReaderAvailable()
{
    return access::AccessFile::available();
}

QVector<InvertorRow> readInvertorFile(const QString& path)
{
    if (!access::AccessFile::available())
        throw DbError(QStringLiteral("Чтение файлов Инвертора недоступно в этой сборке (нет библиотеки libmdb): %1")
                          .arg(path));
    const QString notOpened = QStringLiteral("Невозможно открыть файл Инвертора %1").arg(path);
    if (!QFileInfo(path).isFile())
        throw DbError(notOpened);
    std::unique_ptr<access::AccessFile> file;
    try {
        file = std::make_unique<access::AccessFile>(path);
    } catch (const DbError&) {
        throw DbError(notOpened);
    }
    if (!file->hasTable(QStringLiteral("Export_Trelm")))
        throw DbError(QStringLiteral("В файле Инвертора %1 нет таблицы Export_Trelm").arg(path));
    access::Table table = file->table(QStringLiteral("Export_Trelm"));
    // Every column is handed over as the text the design program wrote.
    QVector<InvertorRow> rows;
    while (table.next()) {
        InvertorRow row;
        for (int i = 0; i < table.columns().size(); ++i)
            row.insert(table.columns()[i].name, table.text(i));
        rows.append(row);
    }
    return rows;
}

} // namespace sarnelo::exchange
