#pragma once
// The URL record the parser fills in, and its conversion to and from a Url.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/scheme.hpp"
#include "platform/url/url.hpp"

namespace trellis::url {

struct UrlRecord {
  std::string scheme;
  SchemeKind kind = SchemeKind::not_special;
  std::string username, password;
  bool has_host = false;
  std::string host;  // serialized
  std::optional<std::uint16_t> port;
  // An opaque path as it is, or otherwise every segment preceded by "/" (which is also its
  // serialization): "" is no segment, "/" one empty segment.
  std::string path;
  bool opaque_path = false;
  bool has_query = false;
  std::string query;
  bool has_fragment = false;
  std::string fragment;
};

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

class UrlBuilder {
 public:
  // Serializes the record; fails only for a URL too long to index.
  [[nodiscard]] static std::expected<Url, ParseError> build(const UrlRecord& record);
  [[nodiscard]] static BaseView view(const Url& url);
  [[nodiscard]] static SchemeKind kind(const Url& url);
};

}  // namespace trellis::url
