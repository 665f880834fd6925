#pragma once
// Where the registry file lives: one rule for the main program and for the
// engine library, which must find the same file or the mixed method finds no
// exchange folder. Header-only and built from the standard library alone, so
// the engine (which links no Qt) includes it as the program does.
//
//   SARNELO_REGISTRY when set and not empty; otherwise
//   Windows:   %APPDATA%\Sarnelo\registry.ini
//              (%USERPROFILE%\AppData\Roaming when APPDATA is unset);
//   elsewhere: $XDG_CONFIG_HOME/Sarnelo/registry.ini
//              ($HOME/.config when XDG_CONFIG_HOME is unset).
//
// The platform is a parameter so that both platforms' cases are tested on
// either; the callers pass kThisPlatform and their own environment reader.

#include <functional>
#include <string>

namespace sarnelo::registry_location {

enum class Platform { Windows, Other };

#ifdef _WIN32
inline constexpr Platform kThisPlatform = Platform::Windows;
#else
inline constexpr Platform kThisPlatform = Platform::Other;
#endif

// ENVIRONMENT returns a variable's value in UTF-8, empty when it is unset.
inline std::string registryFilePath(Platform platform,
                                    const std::function<std::string(const char*)>& environment)
{
    std::string path = environment("SARNELO_REGISTRY");
    if (!path.empty())
        return path;
    if (platform == Platform::Windows) {
        std::string base = environment("APPDATA");
        if (base.empty())
            base = environment("USERPROFILE") + "\\AppData\\Roaming";
        return base + "\\Sarnelo\\registry.ini";
    }
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty())
        base = environment("HOME") + "/.config";
    return base + "/Sarnelo/registry.ini";
}

} // namespace sarnelo::registry_location
