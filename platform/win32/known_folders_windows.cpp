#include "platform/win32/known_folders_windows.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/error_windows.hpp"
#include "platform/win32/handles_windows.hpp"
#include "platform/win32/known_folders.hpp"
#include "platform/win32/utf16_windows.hpp"

namespace trellis::win32 {

namespace {

Result<std::string> known_folder(const KNOWNFOLDERID& folder) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(folder, 0, nullptr, &path);
  // The shell may allocate the buffer even when it fails; it is freed either way.
  const UniqueCoTaskMemString owned(path);
  if (FAILED(result)) return hresult_error("SHGetKnownFolderPath", result);
  return utf16_to_utf8(owned.get());
}

}  // namespace

Result<std::string> local_app_data_folder() { return known_folder(FOLDERID_LocalAppData); }

Result<std::string> roaming_app_data_folder() { return known_folder(FOLDERID_RoamingAppData); }

Result<std::string> user_config_dir(std::string_view identifier) {
  auto roaming = roaming_app_data_folder();
  if (!roaming) return roaming;
  return windows_config_dir(*roaming, identifier);
}

Result<std::string> user_log_dir(std::string_view identifier) {
  auto local = local_app_data_folder();
  if (!local) return local;
  return windows_log_dir(*local, identifier);
}

}  // namespace trellis::win32
