// The DBF imports (Reidet.dbf / Reilst.dbf, and the design program's
// TRELMRAS.DBF) held to what they promise, not only kept from crashing:
// a table they accept holds as many whole records as its header counts and
// a number in every numeric field of the records that count; an import that
// succeeds stores one row per such record and every row keeps the range
// rules; an import that refuses stores nothing. A broken promise aborts, so
// libFuzzer reports the input.

#include "FuzzSupport.h"

#include "common/InputRules.h"
#include "common/dbf/DbfError.h"
#include "common/dbf/DbfTable.h"
#include "main_window/CadImport.h"
#include "main_window/Progress.h"
#include "plugins/exchange/Imports.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace sarnelo;

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

// The header and the records as the file holds them, read here without the
// table layer: the record count against the size, the numeric fields' texts.
void checkAccepted(const QByteArray& file, const dbf::DbfTable& table)
{
    check(file.size() >= 32);
    const quint32 headerCount = qFromLittleEndian<quint32>(file.constData() + 4);
    const int headerLength = qFromLittleEndian<quint16>(file.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(file.constData() + 10);
    check(qint64(headerLength) + qint64(headerCount) * recordLength <= file.size());
    check(table.recordCount() == int(headerCount));
    const auto version = static_cast<unsigned char>(file[0]);
    if (version == 0x30 || version == 0x31 || version == 0x32)
        return; // Visual FoxPro places its fields itself
    for (quint32 r = 0; r < headerCount; ++r) {
        const qint64 at = headerLength + qint64(r) * recordLength;
        if (file[at] == '*')
            continue;
        int offset = 1;
        for (const dbf::FieldDef& f : table.fields()) {
            if (f.type == dbf::FieldType::Numeric || f.type == dbf::FieldType::Float) {
                std::string text = file.mid(at + offset, f.width).replace('\0', ' ').trimmed().toStdString();
                if (!text.empty()) {
                    char* end = nullptr;
                    const double v = std::strtod(text.c_str(), &end);
                    check(end == text.c_str() + text.size() && std::isfinite(v));
                }
            }
            offset += f.width;
        }
    }
}

int rows(const char* table)
{
    return fuzz::database().scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
}

// Every row the import added (keys above BEFORE) keeps the rules.
void checkStored(const char* table, const char* key, qint64 before, int expected)
{
    RecordSet rs = fuzz::database().select(
        QStringLiteral("select * from %1 where %2 > ?").arg(QLatin1String(table), QLatin1String(key)), {before});
    check(rs.count() == expected);
    for (rs.first(); !rs.eof(); rs.next()) {
        check(sizeAllowed(rs.d("G1")) && sizeAllowed(rs.d("G2")));
        check(countAllowed(rs.d("CNT")));
    }
}

qint64 lastKey(const char* table, const char* key)
{
    return fuzz::database()
        .scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(QLatin1String(key), QLatin1String(table)))
        .toLongLong();
}

int countedRecords(const dbf::DbfTable& t)
{
    int n = 0;
    for (int r = 0; r < t.recordCount(); ++r)
        n += t.isDeleted(r) ? 0 : 1;
    return n;
}

// One import of the input as TABLE (RDET or RLST rows).
template <class Import>
void tryImport(const QString& path, const QByteArray& file, const char* table, const char* key, Import&& import)
{
    try {
        const dbf::DbfTable t = dbf::DbfTable::openToImport(path);
        checkAccepted(file, t);
        fuzz::rolledBack([&] {
            const int before = rows(table);
            const qint64 last = lastKey(table, key);
            bool stored = false;
            try {
                import(t);
                stored = true;
            } catch (const DbError&) {
            } catch (const dbf::DbfError&) {
            }
            if (stored)
                checkStored(table, key, last, countedRecords(t));
            else
                check(rows(table) == before);
        });
    } catch (const dbf::DbfError&) {
    } catch (const DbError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::start();
    const QByteArray file(reinterpret_cast<const char*>(data), int(size));
    const QString parts = fuzz::writeInput(QStringLiteral("Reidet.dbf"), file);
    tryImport(parts, file, "RDET", "NBDET",
              [](const dbf::DbfTable& t) { exchange::importPartsDbf(fuzz::database(), t); });
    const QString stock = fuzz::writeInput(QStringLiteral("Reilst.dbf"), file);
    tryImport(stock, file, "RLST", "NBLST",
              [](const dbf::DbfTable& t) { exchange::importStockDbf(fuzz::database(), t); });

    // The design program's table: refused whole, or every row that counts a part.
    const QString cad = fuzz::writeInput(QStringLiteral("TRELMRAS.DBF"), file);
    fuzz::rolledBack([&] {
        const int before = rows("RDET");
        const qint64 last = lastKey("RDET", "NBDET");
        NoProgress progress;
        try {
            const CadImportResult r = importCadFile(fuzz::database(), cad, progress);
            if (r.outcome == CadImportResult::Outcome::Stopped)
                check(rows("RDET") == before && !r.error.isEmpty());
            else if (r.outcome == CadImportResult::Outcome::Imported)
                checkStored("RDET", "NBDET", last, r.imported);
        } catch (const dbf::DbfError&) {
            check(rows("RDET") == before);
        } catch (const DbError&) {
        }
    });
    return 0;
}
