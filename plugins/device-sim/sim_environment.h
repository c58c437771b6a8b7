// Where the virtual mouse takes its settings from when loaded as a plug-in: the environment
// variables documented in sim_control.h and a Data.ini beside the plug-in file.
#pragma once

#include "sim_device.h"

#include <optional>
#include <string>
#include <string_view>

namespace clicksmith::sim {

SimDeviceOptions optionsFromEnvironment(const std::string& pluginDir);

// The value of `key` in `section` of an INI file (names without regard to case, value trimmed,
// the first match wins); nullopt when the file, the section or the key is missing.
std::optional<std::string> readIniString(const std::string& path, std::string_view section,
                                         std::string_view key);

} // namespace clicksmith::sim
