#pragma once
// A workshop's Access database as the migration meets it, written by the
// project's Jet 4 writer: every table of our schema with its columns and
// types, and a few rows in the tables that matter (orders, a block with its
// members, stock with a remnant in a cell, a variant with its section, sheet,
// pieces and block members, the settings row of an older program version
// without BestTime and BookSheets, a grid layout, the product library).

#include "JetFile.h"

#include <QVariantMap>
#include <QVector>

namespace sarnelo::test {

struct WorkshopTable {
    QString name;
    QVector<QVariantMap> rows;      // column -> value; columns not given are empty in the file
};

// The rows of the workshop, table by table (tables without rows included).
QVector<WorkshopTable> workshopRows();

// The tables as the writer takes them: every column of our schema for the
// table (less those in dropColumns), texts as long as ours.
JetTypedTable jetTable(const WorkshopTable& table, const QStringList& dropColumns = {});
QVector<JetTypedTable> jetTables(const QVector<WorkshopTable>& tables);

// The table of that name in the list (nullptr when none).
WorkshopTable* find(QVector<WorkshopTable>& tables, const QString& name);
JetTypedTable* find(QVector<JetTypedTable>& tables, const QString& name);

void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace sarnelo::test
