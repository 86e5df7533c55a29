#include <limits>

#include "platform/url/record.hpp"

namespace trellis::url {
namespace {

std::uint32_t offset(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

std::expected<Url, ParseError> UrlBuilder::build(const UrlRecord& r) {
  const std::size_t length = r.scheme.size() + 1 + 2 + r.username.size() + 1 +
                             r.password.size() + 1 + r.host.size() + 6 + 2 + r.path.size() + 1 +
                             r.query.size() + 1 + r.fragment.size();
  if (length >= std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(ParseError{"URL too long"});
  }
  Url url;
  std::string& href = url.href_;
  href.reserve(length);
  href.append(r.scheme);
  url.scheme_end_ = offset(href.size());
  href.push_back(':');
  if (r.has_host) {
    href.append("//");
    href.append(r.username);
    url.username_end_ = offset(href.size());
    if (!r.password.empty()) {
      href.push_back(':');
      href.append(r.password);
    }
    if (!r.username.empty() || !r.password.empty()) href.push_back('@');
    url.host_start_ = offset(href.size());
    href.append(r.host);
    url.host_end_ = offset(href.size());
    if (r.port) {
      href.push_back(':');
      href.append(std::to_string(*r.port));
    }
  } else {
    url.username_end_ = url.host_start_ = url.host_end_ = offset(href.size());
    // Without "/." a path whose first segment is empty would read back as a host.
    if (!r.opaque_path && r.path.size() > 1 && r.path[0] == '/' && r.path[1] == '/') {
      href.append("/.");
    }
  }
  url.path_start_ = offset(href.size());
  href.append(r.path);
  url.query_start_ = offset(href.size());
  if (r.has_query) {
    href.push_back('?');
    href.append(r.query);
  }
  url.fragment_start_ = offset(href.size());
  if (r.has_fragment) {
    href.push_back('#');
    href.append(r.fragment);
  }
  url.port_ = r.port;
  url.scheme_kind_ = static_cast<std::uint8_t>(r.kind);
  url.has_host_ = r.has_host;
  url.opaque_path_ = r.opaque_path;
  url.has_query_ = r.has_query;
  url.has_fragment_ = r.has_fragment;
  return url;
}

SchemeKind UrlBuilder::kind(const Url& url) { return static_cast<SchemeKind>(url.scheme_kind_); }

BaseView UrlBuilder::view(const Url& url) {
  return BaseView{
      .scheme = url.scheme(),
      .kind = kind(url),
      .username = url.username_view(),
      .password = url.password_view(),
      .has_host = url.has_host_,
      .host = url.hostname_view(),
      .port = url.port_,
      .path = url.path_view(),
      .opaque_path = url.opaque_path_,
      .has_query = url.has_query_,
      .query = url.query().value_or(std::string_view{}),
  };
}

}  // namespace trellis::url
