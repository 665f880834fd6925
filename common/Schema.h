#pragma once
// The tables and columns of the shared database, as one data table that the
// creation script, the access layer and the command line all read.

#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo {

enum class ColumnType { AutoInc, Int, Real, Money, Text, Bool, DateTime };

struct ColumnDef {
    QString name;       // spelled as the schema spells it (case kept)
    ColumnType type = ColumnType::Int;
    int length = 0;     // maximum length of a text column; 0 otherwise
};

struct TableDef {
    QString name;
    QVector<ColumnDef> columns;
    QString key;        // the autoincrement key; empty for tables without one

    const ColumnDef* column(const QString& name) const;   // case-insensitive
    int columnIndex(const QString& name) const;            // -1 when absent
};

namespace schema {

// Every table of the database, in creation order.
const QVector<TableDef>& tables();

// The table of that name, compared without regard to case; nullptr if none.
const TableDef* table(const QString& name);

// The CREATE TABLE statement of one table.
QString createStatement(const TableDef& table);

// Text of a type as the schema writes it ("money", "text(50)", ...).
QString typeName(const ColumnDef& column);

} // namespace schema
} // namespace sarnelo
