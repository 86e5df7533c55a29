#include "platform/win32/known_folders.hpp"

namespace trellis::win32 {

std::string windows_config_dir(std::string_view roaming_app_data, std::string_view identifier) {
  std::string dir(roaming_app_data);
  dir += '\\';
  dir += identifier;
  return dir;
}

std::string windows_log_dir(std::string_view local_app_data, std::string_view identifier) {
  std::string dir = windows_config_dir(local_app_data, identifier);
  dir += "\\logs";
  return dir;
}

}  // namespace trellis::win32
