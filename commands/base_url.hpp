#pragma once
// The web application's base URL: the origin the program was built for, or
// the one BRINDELL_URL names, never ending in "/".

#include <optional>
#include <string>
#include <string_view>

namespace brindell {

// The base URL made from the raw value of BRINDELL_URL, or from nothing when
// the variable is not set. A value that is not valid UTF-8 is discarded for
// the built-in origin; any other value, the empty one included, is taken as it
// is. Every trailing "/" is then removed. The text is not checked to be a URL.
[[nodiscard]] std::string base_url_from(std::optional<std::string_view> raw);

// The base URL from the environment as it is now; it is read on every call.
[[nodiscard]] std::string web_app_base_url();

}  // namespace brindell
