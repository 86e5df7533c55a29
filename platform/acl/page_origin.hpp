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

// A page is local when it is served under the page scheme and host, on any
// port and path; the host is compared as the URL parser keeps it, so a host
// in other letter case is another host. Any other page is remote.
[[nodiscard]] PageOrigin classify_page(const url::Url& page);

// The one scheme under which the Windows web view serves an application's own pages.
enum class ServedScheme : std::uint8_t { http, https };

// The Windows web view's form of a local page: the scheme it serves under and
// a host of a registered protocol's name followed by ".localhost", on any port
// and path. Any other page is remote. Not used on Linux.
[[nodiscard]] PageOrigin classify_windows_page(const url::Url& page, ServedScheme scheme,
                                               const CustomProtocols& protocols);

}  // namespace trellis::acl
