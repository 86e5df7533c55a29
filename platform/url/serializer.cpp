/*
 * Finishes a URL whose text is gathered in one string: parts of a base URL can be appended to a
 * record, and build turns the record into a Url by taking over its string and offsets. In the
 * other direction, view exposes a finished Url as the slices that the copy functions read. Offsets
 * are taken from the length of href as it grows, so the authority has to be copied before the path
 * and query.
 */
#include <limits>

#include "platform/url/record.hpp"

namespace trellis::url {
namespace {

// Loses nothing for offsets within href, because build turns away a string that reaches the 32-bit
// maximum before it narrows any.
std::uint32_t offset(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

void UrlRecord::copy_authority(const BaseView& base) {
  if (!base.has_host) return;
  begin_authority();
  href.append(base.username);
  if (!base.password.empty()) {
    // Taken before the ":" is pushed, since password_view later looks for the ":" at exactly this
    // index.
    username_end = href.size();
    href.push_back(':');
    href.append(base.password);
  }
  end_userinfo(!base.password.empty());
  href.append(base.host);
  host_end = href.size();
  set_port(base.port);
}

void UrlRecord::copy_path_and_query(const BaseView& base) {
  begin_path();
  href.append(base.path);
  // Tests the flag, not the text, so that a base ending in a bare "?" keeps it.
  if (base.has_query) {
    query_start = href.size();
    href.push_back('?');
    href.append(base.query);
  }
}

std::expected<Url, ParseError> UrlBuilder::build(UrlRecord&& r) {
  r.begin_path();
  if (!r.has_host) {
    r.username_end = r.host_start = r.host_end = r.scheme_end + 1;
    // Without "/." a path whose first segment is empty would read back as a host.
    if (!r.opaque_path && r.path_start + 1 < r.href.size() && r.href[r.path_start] == '/' &&
        r.href[r.path_start + 1] == '/') {
      // For "web+x:" with the path "//a", the href becomes "web+x:/.//a" and path_start moves from
      // 6 to 8. The path still reads "//a", and the later offsets must shift by the same two
      // bytes.
      r.href.insert(r.path_start, "/.");
      r.path_start += 2;
      if (r.has_query()) r.query_start += 2;
      if (r.fragment_start != UrlRecord::kUnset) r.fragment_start += 2;
    }
  }
  const bool has_fragment = r.fragment_start != UrlRecord::kUnset;
  if (!has_fragment) r.fragment_start = r.href.size();
  const bool has_query = r.has_query();
  if (!has_query) r.query_start = r.fragment_start;
  if (r.href.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(ParseError{"URL too long"});
  }
  Url url;
  url.href_ = std::move(r.href);
  url.scheme_end_ = offset(r.scheme_end);
  url.username_end_ = offset(r.username_end);
  url.host_start_ = offset(r.host_start);
  url.host_end_ = offset(r.host_end);
  url.path_start_ = offset(r.path_start);
  url.query_start_ = offset(r.query_start);
  url.fragment_start_ = offset(r.fragment_start);
  url.port_ = r.port;
  url.scheme_kind_ = static_cast<std::uint8_t>(r.kind);
  url.has_host_ = r.has_host;
  url.opaque_path_ = r.opaque_path;
  url.has_query_ = has_query;
  url.has_fragment_ = has_fragment;
  return url;
}

SchemeKind UrlBuilder::kind(const Url& url) { return static_cast<SchemeKind>(url.scheme_kind_); }

// The text parts are slices of the URL's own href, so they hold only while that URL lives
// unchanged.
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
