#pragma once
// The files the main program exchanges with the engine library for the mixed
// method (the parts and stock tables, the settings file, the registry value,
// the result table) and the cutting-map table for the design program. All
// live in the interchange folder DataDir.

#include "common/dbf/DbfTable.h"

#include <QString>

namespace sarnelo {

class Database;
class RecordSet;

inline constexpr const char* kDetailsTable = "DETAILS.DBF";
inline constexpr const char* kMaterialsTable = "materials.dbf";
inline constexpr const char* kResultTable = "CUT_RES.DBF";
inline constexpr const char* kCadMapTable = "ras.DBF";
inline constexpr const char* kCutIni = "Cut.ini";

// The export templates: empty tables whose layouts the other programs of the
// workshop expect (the variant archive, statistics, parts and stock sheets).
inline constexpr const char* kRaseiTable = "RASEI.DBF";
inline constexpr const char* kRaseistTable = "Raseist.DBF";
inline constexpr const char* kReidetTable = "Reidet.DBF";
inline constexpr const char* kReilstTable = "Reilst.DBF";

// The fields of an export template (one of the four names above), in order.
QList<dbf::FieldDef> exportTemplateFields(const QString& name);

// Makes the installation's empty exchange tables and export templates in
// dataDir (those missing).
void createInterchangeTables(const QString& dataDir);

// The settings file: trim, kerf, optimisation coefficient and fill fraction,
// one number a line written "0.0".
void WriteCutIni(const QString& dataDir, double lkr, double lrez, int coefficient, double fill);

// Records the interchange folder in the registry file for the engine library.
void WriteDataDirKey(const QString& dataDir);

// Empties the result table and fills the parts and stock tables from the
// selections, in selection order.
void WriteEngineTables(const QString& dataDir, RecordSet& parts, RecordSet& stock);

// Writes the cutting map of one section into a new "ras.DBF".
// Returns the number of pieces written.
int WriteCadMap(const Database& db, const QString& dataDir, qint64 nbvrt);

} // namespace sarnelo
