#pragma once
// sarnelo-cli export and import: every export and import of the exchange
// plug-in without its dialogs.

#include "CommandSupport.h"

namespace sarnelo::cli {

int cmdExport(Context& c);
int cmdImport(Context& c);

} // namespace sarnelo::cli
