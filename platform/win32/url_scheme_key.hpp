#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::win32 {

// The registry key, under the current user's root key, that registers a URL
// scheme for that user alone: "Software\Classes\" and the scheme. Nothing when
// `scheme` is not a URL scheme (a letter, then letters, digits, "+", "-" or
// "."), since a backslash in it would name some other key.
[[nodiscard]] std::optional<std::string> windows_url_scheme_key(std::string_view scheme);

// One string value to write under the current user's root key; an empty
// name is the key's default value.
struct RegistryValue {
  std::string key;
  std::string name;
  std::string data;
  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The values that make `program` the user's handler of `scheme`, in the
// order they are written: the key's default value "URL:" and the scheme, the
// empty "URL Protocol" value that marks it a URL scheme, and the command under
// "shell\open\command": the quoted program path and "%1", quoted too. Nothing
// for a scheme that windows_url_scheme_key refuses, or a path holding a NUL
// or a double quote, which no Windows path holds.
[[nodiscard]] std::optional<std::vector<RegistryValue>> windows_url_scheme_values(
    std::string_view scheme, std::string_view program);

}  // namespace trellis::win32
