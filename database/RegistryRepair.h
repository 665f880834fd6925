#pragma once
// The repair of the start-up settings: when the settings table cannot be
// opened, the program writes the settings of its database layer into the
// registry file, tells the user and ends.

#include <QString>

namespace sarnelo {

struct AppDirs;
class RegistryFile;

extern const char* const kRepairMessage;

// Writes the database layer's settings for these directories into the
// registry file. Returns false when the file cannot be written.
bool writeRepairSettings(const AppDirs& dirs, RegistryFile& registry);

} // namespace sarnelo
