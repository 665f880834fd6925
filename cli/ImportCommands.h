#pragma once
// The commands that bring outside values into a database: `set` (columns of
// the settings row) and `import-csv` (parts or stock from a CSV file). Every
// value is checked before anything is written; a refused value is named with
// its line and field, quoted in a short excerpt.

#include "CommandSupport.h"

namespace sarnelo::cli {

int cmdSet(Context& c);
int cmdImportCsv(Context& c);

} // namespace sarnelo::cli
