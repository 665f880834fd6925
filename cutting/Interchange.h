#pragma once
// The files the main program exchanges with the engine library for the mixed
// method (the parts and stock tables, the settings file, the registry value,
// the result table) and the cutting-map table for the design program. All
// live in the interchange folder DataDir.

#include <QString>

namespace sarnelo {

class Database;
class RecordSet;

inline constexpr const char* kDetailsTable = "DETAILS.DBF";
inline constexpr const char* kMaterialsTable = "materials.dbf";
inline constexpr const char* kResultTable = "CUT_RES.DBF";
inline constexpr const char* kCadMapTable = "ras.DBF";
inline constexpr const char* kCutIni = "Cut.ini";

// Makes the installation's empty exchange tables in dataDir (those missing).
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
