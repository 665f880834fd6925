#pragma once
// The tables and columns of the shared database, as one data table that the
// creation script, the access layer and the command line all read.

#include <QString>
#include <QStringList>
#include <QVector>

namespace sarnelo {

enum class ColumnType { AutoInc, Int, Real, Money, Text, Bool, DateTime };

// The two kinds of database the layer works with: the SQLite file of one
// workstation and the PostgreSQL server that several workstations share.
enum class SqlDialect { SQLite, PostgreSQL };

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

// The CREATE TABLE statement of one table. On PostgreSQL names are written
// unquoted (folded to lower case, so that the program's unquoted names find
// them), keys are identity columns, money numeric(19,4), yes/no a small
// integer (queries compare it with 0 and 1), and a table without a key gets
// the hidden identity column "__rowid" that the layer edits it through.
QString createStatement(const TableDef& table, SqlDialect dialect = SqlDialect::SQLite);

// The column type of one column in a dialect, with its default.
QString columnDefinition(const ColumnDef& column, SqlDialect dialect);

// The name of the hidden row key of tables without a key of their own.
inline constexpr const char* kRowIdColumn = "__rowid";

// The schema's spelling of a column name met in any table ("nbvr" ->
// "NBVR"); the name itself when no table has it.
QString columnSpelling(const QString& name);

// Text of a type as the schema writes it ("money", "text(50)", ...).
QString typeName(const ColumnDef& column);

} // namespace schema
} // namespace sarnelo
