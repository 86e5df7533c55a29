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

std::string windows_url_scheme_description(std::string_view scheme) {
  std::string description = "URL:";
  description += scheme;
  description += " Protocol";
  return description;
}

std::optional<std::string> windows_url_scheme_command(std::string_view program_path) {
  if (program_path.empty() ||
      program_path.find_first_of(std::string_view("\"\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string command = "\"";
  command += program_path;
  command += "\" \"%1\"";
  return command;
}

}  // namespace trellis::win32
