// The main program's DBF layer as its readers use it: open a table of
// another program, read every field of every record; then, as the exports
// fill a template, open it for writing, append a record with every field set
// and empty it.

#include "FuzzSupport.h"

#include "common/dbf/DbfError.h"
#include "common/dbf/DbfTable.h"

#include <QDate>

using namespace sarnelo;

namespace {

QVariant sample(const dbf::FieldDef& f)
{
    switch (f.type) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
        return 12.5;
    case dbf::FieldType::Character:
        return QStringLiteral("Белый 16");
    case dbf::FieldType::Logical:
        return true;
    case dbf::FieldType::Date:
        return QDate(2026, 12, 12);
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("table.dbf"), data, size);
    try {
        const dbf::DbfTable t = dbf::DbfTable::open(path, dbf::DbfTable::Access::ReadOnly);
        for (int r = 0; r < t.recordCount(); ++r) {
            t.isDeleted(r);
            for (const dbf::FieldDef& f : t.fields()) {
                try {
                    t.value(r, f.name);
                } catch (const dbf::DbfError&) {
                    // A field of a type the layer does not read is refused alone.
                }
            }
        }
    } catch (const dbf::DbfError&) {
    }
    try {
        dbf::DbfTable t = dbf::DbfTable::open(path, dbf::DbfTable::Access::ReadWrite);
        QVariantMap values;
        for (const dbf::FieldDef& f : t.fields())
            values.insert(f.name, sample(f));
        try {
            const int r = t.append(values);
            for (const dbf::FieldDef& f : t.fields())
                t.value(r, f.name);
        } catch (const dbf::DbfError&) {
            // A field too narrow for the sample refuses it: a record is still appended blank.
            t.appendBlank();
        }
        t.zap();
    } catch (const dbf::DbfError&) {
    }
    return 0;
}
