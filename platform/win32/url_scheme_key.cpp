#include "platform/win32/url_scheme_key.hpp"

#include <algorithm>

namespace trellis::win32 {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_scheme_char(char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> windows_url_scheme_key(std::string_view scheme) {
  if (scheme.empty() || !is_letter(scheme.front()) || !std::ranges::all_of(scheme, is_scheme_char)) {
    return std::nullopt;
  }
  std::string key = "Software\\Classes\\";
  key += scheme;
  return key;
}

std::optional<std::vector<RegistryValue>> windows_url_scheme_values(std::string_view scheme,
                                                                    std::string_view program) {
  auto key = windows_url_scheme_key(scheme);
  if (!key || program.empty() || program.find_first_of(std::string_view("\"\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string command = "\"";
  command += program;
  command += "\" \"%1\"";
  return std::vector<RegistryValue>{
      {*key, "", "URL:" + std::string(scheme)},
      {*key, "URL Protocol", ""},
      {*key + "\\shell\\open\\command", "", std::move(command)},
  };
}

}  // namespace trellis::win32
