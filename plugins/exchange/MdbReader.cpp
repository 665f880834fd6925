// The Access file reader over libmdb (mdbtools), when the build found it.

#include "InvertorImport.h"

#include "common/Database.h"

#ifdef SARNELO_HAVE_LIBMDB
#include <mdbtools.h>
#endif

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace sarnelo::exchange {

#ifdef SARNELO_HAVE_LIBMDB

// This branch is compiled with SARNELO_HAVE_LIBMDB defined, so callers are told that Access files
// can be read.
bool invertorReaderAvailable()
{
    return true;
}

// Each failure before the rows are walked is a DbError. The handle and the table definition are
// held by unique_ptrs declared in that order, so on any throw or return the table is freed first
// and the handle closed after it.
QVector<InvertorRow> readInvertorFile(const QString& path)
{
    const QString notOpened = QStringLiteral("Невозможно открыть файл Инвертора %1").arg(path);
    if (!QFileInfo(path).isFile())
        throw DbError(notOpened);
    // QFile::encodeName gives the path in the local 8-bit encoding that the C library takes.
    const QByteArray name = QFile::encodeName(path);
    MdbHandle* mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!mdb)
        throw DbError(notOpened);
    const auto closeMdb = std::unique_ptr<MdbHandle, void (*)(MdbHandle*)>(mdb, mdb_close);
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        throw DbError(notOpened);
    MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<char*>("Export_Trelm"), MDB_TABLE);
    if (!table)
        throw DbError(QStringLiteral("В файле Инвертора %1 нет таблицы Export_Trelm").arg(path));
    const auto freeTable = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)>(table, mdb_free_tabledef);
    // Without the map of its pages libmdb cannot walk the table's rows.
    if (!table->usage_map || table->map_sz == 0)
        throw DbError(QStringLiteral("Файл Инвертора %1 поврежден: не читается карта страниц таблицы Export_Trelm")
                          .arg(path));
    // A damaged table definition leaves the columns unread: refused, not
    // walked through.
    if (!mdb_read_columns(table) || !table->columns || table->columns->len < table->num_cols)
        throw DbError(QStringLiteral("Файл Инвертора %1 поврежден: не читаются столбцы таблицы Export_Trelm").arg(path));
    // Rewinding puts the row cursor at the start, so mdb_fetch_row below begins with the first
    // row.
    mdb_rewind_table(table);

    const int n = int(table->num_cols);
    // One buffer of MDB_BIND_SIZE bytes per column. mdb_bind_column numbers columns from 1, hence
    // i + 1, and each fetch refills the buffer and its length.
    std::vector<std::vector<char>> buffers(size_t(n), std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(size_t(n), 0);
    QStringList names;
    for (int i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        names << QString::fromUtf8(col->name);
        mdb_bind_column(table, i + 1, buffers[size_t(i)].data(), &lengths[size_t(i)]);
    }
    QVector<InvertorRow> rows;
    while (mdb_fetch_row(table)) {
        InvertorRow row;
        for (int i = 0; i < n; ++i)
            row.insert(names[i], QString::fromUtf8(buffers[size_t(i)].data(), lengths[size_t(i)]));
        rows.append(row);
    }
    return rows;
}

#else

bool invertorReaderAvailable()
{
    return false;
}

// Without libmdb every call fails with a DbError naming the path, so callers can test
// invertorReaderAvailable first.
QVector<InvertorRow> readInvertorFile(const QString& path)
{
    throw DbError(QStringLiteral("Чтение файлов Инвертора недоступно в этой сборке (нет библиотеки libmdb): %1")
                      .arg(path));
}

#endif

} // namespace sarnelo::exchange
