#pragma once
// A WHATWG URL: the standard's basic URL parser and its serializer.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace trellis::url {

struct ParseError {
  std::string reason;  // Why the input is not a URL, as a short phrase.
};

class Url {
 public:
  // The serialization ("href").
  [[nodiscard]] const std::string& href() const { return href_; }

  // The component getters, as the standard's URL API gives them.
  [[nodiscard]] std::string protocol() const;  // "https:"
  [[nodiscard]] std::string username() const;
  [[nodiscard]] std::string password() const;
  [[nodiscard]] std::string host() const;      // hostname and ":port" when a port is set
  [[nodiscard]] std::string hostname() const;
  [[nodiscard]] std::string port() const;      // "" when none (or the scheme's default)
  [[nodiscard]] std::string pathname() const;
  [[nodiscard]] std::string search() const;    // "" or "?" and the query
  [[nodiscard]] std::string hash() const;      // "" or "#" and the fragment
  [[nodiscard]] std::string origin() const;    // "null" for opaque origins

  // Raw parts, for code that matches on them.
  [[nodiscard]] std::string_view scheme() const;  // "https", no colon
  [[nodiscard]] bool has_host() const;
  [[nodiscard]] std::optional<std::uint16_t> port_number() const;
  [[nodiscard]] std::optional<std::string_view> query() const;     // without "?"
  [[nodiscard]] std::optional<std::string_view> fragment() const;  // without "#"
  [[nodiscard]] bool has_opaque_path() const;
  [[nodiscard]] bool is_special() const;

 private:
  friend class UrlBuilder;

  [[nodiscard]] std::string_view part(std::uint32_t begin, std::uint32_t end) const {
    return std::string_view(href_).substr(begin, end - begin);
  }
  [[nodiscard]] std::string_view username_view() const;
  [[nodiscard]] std::string_view password_view() const;
  [[nodiscard]] std::string_view hostname_view() const { return part(host_start_, host_end_); }
  [[nodiscard]] std::string_view path_view() const { return part(path_start_, query_start_); }

  // The components are slices of href_. scheme_end_ is the index of the ":". With a host, the
  // user name starts after "//" and ends at username_end_, where a ":" and the password may
  // follow up to the "@" before host_start_; the host runs to host_end_, then ":" and the port
  // up to path_start_. The query starts at its "?" (query_start_), the fragment at its "#"
  // (fragment_start_). Without a host, all host offsets sit just after the ":".
  std::string href_;
  std::uint32_t scheme_end_ = 0, username_end_ = 0, host_start_ = 0, host_end_ = 0,
                path_start_ = 0, query_start_ = 0, fragment_start_ = 0;
  std::optional<std::uint16_t> port_;
  std::uint8_t scheme_kind_ = 0;  // a SchemeKind
  bool has_host_ = false, opaque_path_ = false, has_query_ = false, has_fragment_ = false;
};

// Parses text as the standard's basic URL parser does, against base when given.
[[nodiscard]] std::expected<Url, ParseError> parse_url(std::string_view input,
                                                       const Url* base = nullptr);

}  // namespace trellis::url
