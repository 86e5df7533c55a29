#pragma once

// Where the program keeps its files on Windows, under the user's known folders.

#include <string>
#include <string_view>

namespace trellis::win32 {

// The configuration directory: the roaming application-data folder, then the
// application identifier.
[[nodiscard]] std::string windows_config_dir(std::string_view roaming_app_data,
                                             std::string_view identifier);

// The log directory: the local application-data folder, the application
// identifier, then "logs".
[[nodiscard]] std::string windows_log_dir(std::string_view local_app_data,
                                          std::string_view identifier);

}  // namespace trellis::win32
