#pragma once
// The URL record the parser fills in, and its conversion to and from a Url.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/scheme.hpp"
#include "platform/url/url.hpp"

namespace trellis::url {

// The parts of a parsed URL as the parser reads them from a base URL.
struct BaseView {
  std::string_view scheme;
  SchemeKind kind;
  std::string_view username, password;
  bool has_host;
  std::string_view host;
  std::optional<std::uint16_t> port;
  std::string_view path;
  bool opaque_path;
  bool has_query;
  std::string_view query;
};

// The record is written straight in its serialized form, which becomes the Url's own buffer, so
// that a parse allocates nothing else. Its components are written in the order of the
// serialization, and each is changed only while it is the last one written.
struct UrlRecord {
  static constexpr std::size_t kUnset = std::string::npos;

  std::string href;
  SchemeKind kind = SchemeKind::not_special;
  // Offsets into href as Url keeps them (scheme_end is the ":"). The host offsets hold only with
  // a host; the path, query and fragment ones stay kUnset until their component begins.
  std::size_t scheme_end = 0, username_end = 0, host_start = 0, host_end = 0;
  std::size_t path_start = kUnset, query_start = kUnset, fragment_start = kUnset;
  std::optional<std::uint16_t> port;
  bool has_host = false, opaque_path = false;

  [[nodiscard]] bool has_query() const { return query_start != kUnset; }
  // The scheme, once written.
  [[nodiscard]] std::string_view scheme() const {
    return std::string_view(href).substr(0, scheme_end);
  }

  // Ends the scheme, already written (lower-cased) at the start of href, with its ":".
  void end_scheme() {
    scheme_end = href.size();
    kind = scheme_kind(scheme());
    href.push_back(':');
  }
  // Takes a scheme from elsewhere (the base URL's, or "file") unless one is written already,
  // which is then the same.
  void take_scheme(std::string_view scheme) {
    if (!href.empty()) return;
    href.append(scheme);
    end_scheme();
  }

  // Opens the authority ("//"), with an empty user name, password and host.
  void begin_authority() {
    href.append("//");
    has_host = true;
    username_end = host_start = host_end = href.size();
  }
  // Ends the user information written since begin_authority(): the user name, then, once
  // password_seen, the ":" at username_end and the password. An empty password is dropped
  // with its ":", and an "@" ends what is left when it is not empty.
  void end_userinfo(bool password_seen) {
    if (!password_seen) {
      username_end = href.size();
    } else if (href.size() == username_end + 1) {
      href.pop_back();
    }
    if (href.size() > scheme_end + 3) href.push_back('@');
    host_start = host_end = href.size();
  }
  // Sets the port, which follows the host; nothing is written for none.
  void set_port(std::optional<std::uint16_t> value) {
    port = value;
    if (value) href.append(":").append(std::to_string(*value));
  }
  // Copies a base URL's user information, host and port, when it has a host.
  void copy_authority(const BaseView& base);

  // Marks the start of the path, once: from there on everything up to a query or fragment is
  // the path.
  void begin_path() {
    if (path_start == kUnset) path_start = href.size();
  }
  // Copies a base URL's path and query.
  void copy_path_and_query(const BaseView& base);

  // Begins an empty query ("?"), emptying one that is already there.
  void start_query() {
    if (has_query()) {
      href.resize(query_start + 1);
      return;
    }
    begin_path();
    query_start = href.size();
    href.push_back('?');
  }
  void clear_query() {
    if (!has_query()) return;
    href.resize(query_start);
    query_start = kUnset;
  }
  // Begins the fragment ("#"), the last component.
  void start_fragment() {
    begin_path();
    fragment_start = href.size();
    href.push_back('#');
  }
};

class UrlBuilder {
 public:
  // Completes the record as a Url; fails only for a URL too long to index.
  [[nodiscard]] static std::expected<Url, ParseError> build(UrlRecord&& record);
  [[nodiscard]] static BaseView view(const Url& url);
  [[nodiscard]] static SchemeKind kind(const Url& url);
};

}  // namespace trellis::url
