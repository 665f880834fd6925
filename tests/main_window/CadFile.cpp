#include "CadFile.h"

#include "common/dbf/DbfTable.h"

namespace sarnelo::test {

using dbf::FieldDef;

QVariantMap cadRow(const QVariantMap& more)
{
    QVariantMap row = {{"CUSTID", "0"},  {"CUSTNUM", "A1"}, {"CODEIZD", 1},  {"NP", "1"},
                       {"G1", 600},      {"G2", 400},       {"MAT", "Белый"}, {"MATID", 7},
                       {"TMAT", "ЛДСП"}, {"TMATID", 3},     {"G3", 16},      {"COUNT", 1},
                       {"UTK", "0"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

void writeCadFile(const QString& path, const QVector<QVariantMap>& rows, bool version3, dbf::CodePage codePage)
{
    QList<FieldDef> fields = {FieldDef::character("CUSTID", 5),  FieldDef::character("CUSTNUM", 50),
                              FieldDef::numeric("CODEIZD", 3),   FieldDef::character("NP", 10),
                              FieldDef::numeric("G1", 10, 2),    FieldDef::numeric("G2", 10, 2),
                              FieldDef::character("MAT", 100),   FieldDef::numeric("MATID", 10),
                              FieldDef::character("TMAT", 30),   FieldDef::numeric("TMATID", 10),
                              FieldDef::numeric("G3", 6, 2),     FieldDef::numeric("COUNT", 5),
                              FieldDef::character("PRIM", 30)};
    for (const char* g : {"PAB", "PAC", "PAD", "PAE", "PFB", "PFC", "PFD", "PFE"})
        fields << FieldDef::character(g, 30);
    for (const char* k : {"KB", "KC", "KD", "KE"})
        fields << FieldDef::numeric(k, 6, 2);
    for (const char* k : {"KNB", "KNC", "KND", "KNE"})
        fields << FieldDef::character(k, 30);
    fields << FieldDef::character("UTK", 30) << FieldDef::character("KODAK", 30);
    if (version3) {
        fields << FieldDef::character("RN", 5) << FieldDef::character("SN", 5) << FieldDef::character("PRE", 5)
               << FieldDef::numeric("NBL", 5) << FieldDef::numeric("NDB", 5) << FieldDef::numeric("DBX", 10, 2)
               << FieldDef::numeric("DBY", 10, 2);
        for (const char* n : {"UPD", "NPD", "UROV", "RROV"})
            fields << FieldDef::numeric(n, 10, 2);
    }
    dbf::DbfTable table = dbf::DbfTable::create(path, fields, codePage);
    for (const QVariantMap& row : rows)
        table.append(row);
}

} // namespace sarnelo::test
