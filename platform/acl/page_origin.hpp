#pragma once
// Where a page comes from, for the access check.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace trellis::url {
class Url;
}

namespace trellis::acl {

// The scheme and host under which the toolkit serves the application's own
// pages, and the name of its own page protocol.
inline constexpr std::string_view kPageScheme = "trellis";
inline constexpr std::string_view kPageHost = "localhost";

// The names of the custom protocols registered with the application.
using CustomProtocols = std::set<std::string, std::less<>>;

enum class PageOrigin : std::uint8_t { local, remote };

// A page is local when it is served under the page scheme and host, or over
// "http" or "https" from "<registered protocol>.localhost"; any other page is
// remote.
[[nodiscard]] PageOrigin classify_page(const url::Url& page, const CustomProtocols& protocols);

}  // namespace trellis::acl
