#pragma once

// The user's known folders on Windows, and the program's folders under them.

#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// The local and the roaming application-data folders (FOLDERID_LocalAppData,
// FOLDERID_RoamingAppData), as the shell reports them.
[[nodiscard]] Result<std::string> local_app_data_folder();
[[nodiscard]] Result<std::string> roaming_app_data_folder();

// The configuration folder (windows_config_dir) and the log folder
// (windows_log_dir) of the application `identifier`; neither is created here.
[[nodiscard]] Result<std::string> user_config_dir(std::string_view identifier);
[[nodiscard]] Result<std::string> user_log_dir(std::string_view identifier);

}  // namespace trellis::win32
