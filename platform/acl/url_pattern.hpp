#pragma once
// URL patterns in the constructor-string syntax of the URL Pattern standard,
// for the subset that origin grants use:
//
//   protocol "://" hostname [":" port] [pathname] ["?" search] ["#" hash]
//
// The protocol is literal; the hostname is literal or "*." and a literal
// domain; the port is a number or "*"; pathname, search and hash are literal
// text in which "*" matches any run. Named and regular-expression groups,
// "{...}", modifiers, escapes, user names and IPv6 hosts are rejected.
//
// On top of the standard, a pattern that names no path, or an empty path or
// "/", matches every path, and one that names no (or an empty) search or hash
// matches every search or hash. A pattern that names no port admits only the
// scheme's default port, as in the standard.

#include <memory>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::url {
class Url;
}

namespace trellis::acl {

// The components of a URL that patterns of the subset test, as the
// standard's matching reads them: the protocol without ":", the port empty
// when it is the scheme's default, search and hash without "?" and "#".
// User name and password are left out: the subset matches any.
struct UrlComponents {
  std::string protocol;
  std::string hostname;
  std::string port;
  std::string pathname;
  std::string search;
  std::string hash;
};

[[nodiscard]] UrlComponents url_components(const url::Url& url);

class UrlPattern {
 public:
  // The text the pattern was compiled from.
  [[nodiscard]] const std::string& text() const;

  [[nodiscard]] bool matches(const UrlComponents& url) const;

 private:
  struct Compiled;
  explicit UrlPattern(std::shared_ptr<const Compiled> compiled);
  friend Result<UrlPattern> parse_url_pattern(std::string_view text);

  // Shared, so that copying a grant entry out of the tables is cheap.
  std::shared_ptr<const Compiled> compiled_;
};

// Compiles a constructor string of the subset above, or tells why it is not one.
[[nodiscard]] Result<UrlPattern> parse_url_pattern(std::string_view text);

}  // namespace trellis::acl
