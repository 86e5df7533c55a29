#include "platform/win32/url_scheme_windows.hpp"

#include <string>

#include <windows.h>

#include "platform/win32/error_windows.hpp"
#include "platform/win32/handles_windows.hpp"
#include "platform/win32/url_scheme_key.hpp"
#include "platform/win32/utf16_windows.hpp"

namespace trellis::win32 {

namespace {

// The registry calls return their error instead of setting the last error.
std::unexpected<Error> registry_error(std::string_view call, LSTATUS status) {
  return std::unexpected(windows_error(call, static_cast<DWORD>(status)));
}

Result<UniqueKey> create_key(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return registry_error("RegCreateKeyExW", status);
  return UniqueKey(key);
}

// A string value; `name` null for the key's default value.
Status set_string(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The stored string carries its terminating NUL.
  const std::size_t bytes = (value.size() + 1) * sizeof(wchar_t);
  if (bytes > MAXDWORD) return fail("the registry value is too long");
  const LSTATUS status = RegSetValueExW(
      key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(bytes));
  if (status != ERROR_SUCCESS) return registry_error("RegSetValueExW", status);
  return {};
}

}  // namespace

Status register_url_scheme(std::string_view scheme, std::string_view program_path) {
  const auto key_name = windows_url_scheme_key(scheme);
  if (!key_name) return fail("\"" + std::string(scheme) + "\" is not a URL scheme");
  const auto command = windows_url_scheme_command(program_path);
  if (!command) return fail("the program path cannot stand in a command");
  auto wide_key = utf8_to_utf16(*key_name);
  if (!wide_key) return std::unexpected(wide_key.error());
  auto wide_command = utf8_to_utf16(*command);
  if (!wide_command) return std::unexpected(wide_command.error());
  auto description = utf8_to_utf16(windows_url_scheme_description(scheme));
  if (!description) return std::unexpected(description.error());

  auto scheme_key = create_key(HKEY_CURRENT_USER, *wide_key);
  if (!scheme_key) return std::unexpected(scheme_key.error());
  if (auto set = set_string(scheme_key->get(), nullptr, *description); !set) return set;
  if (auto set = set_string(scheme_key->get(), L"URL Protocol", L""); !set) return set;
  auto command_key = create_key(scheme_key->get(), L"shell\\open\\command");
  if (!command_key) return std::unexpected(command_key.error());
  return set_string(command_key->get(), nullptr, *wide_command);
}

}  // namespace trellis::win32
