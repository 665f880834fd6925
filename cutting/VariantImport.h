#pragma once
// A whole variant created from a variant file (the archive table another
// workstation or an earlier export wrote): its sections, sheets, pieces, the
// components of its blocks and the statistics of every section.

#include <QString>

namespace sarnelo {

class Database;
namespace dbf {
class DbfTable;
}

struct ImportedVariant {
    qint64 nbvr = 0;       // the new variant
    int sections = 0;
    int sheets = 0;
    int pieces = 0;        // RVDET rows
    int blocks = 0;        // block pieces among them
    int components = 0;    // RVBDET rows
};

// Records of the file that count: those not marked deleted.
int importRecordCount(const dbf::DbfTable& file);

// The variant name the file carries: VRT of its first record that counts
// (empty when there is none).
QString importVariantName(const dbf::DbfTable& file);

// Creates the variant. The caller has checked that the file has records and
// that no variant of its name exists. Every record with NBVDET other than 0
// is a piece; records whose NBVBDET names a block piece's NBVDET are that
// block's components. The whole import is one transaction.
ImportedVariant ImportVariant(const Database& db, const dbf::DbfTable& file);

} // namespace sarnelo
