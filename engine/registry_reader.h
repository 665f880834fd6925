#pragma once
// The registry of this platform is an INI file written by the main program:
// one "[HKEY_...\Key]" section per key, "name=value" lines (the value is the
// raw rest of the line), ";" and "#" comment lines. Section and value names
// compare without regard to case. The engine only reads it.

#include <cstddef>
#include <string>

namespace cut {

enum class RegistryStatus {
    Ok,
    KeyMissing,    // the file or the section does not exist
    ValueMissing,  // the section exists but has no such name
};

// The registry file by the rule the main program follows too (see
// common/RegistryLocation.h): SARNELO_REGISTRY, else %APPDATA%\Sarnelo on
// Windows and $XDG_CONFIG_HOME (or ~/.config)/Sarnelo elsewhere.
std::string RegistryFilePath();

// Looks up NAME in the section KEY (e.g. "HKEY_CLASSES_ROOT\Sarnelo_data") of
// the registry file at PATH; the value is returned as written.
RegistryStatus ReadRegistryString(const std::string& path, const std::string& key,
                                  const std::string& name, std::string& value);

// Expands environment-variable references, Windows style %NAME% as well as
// $NAME and ${NAME}; a reference to an undefined variable stays as written.
// The result is cut after MAXCHARS characters (UTF-8 code points).
std::string ExpandEnvironment(const std::string& text, std::size_t maxChars = 260);

} // namespace cut
