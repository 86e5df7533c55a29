/*
 * Reads the components of a URL by slicing its single href string at stored offsets. The getters
 * that return strings copy their slice, while those that return views point into href_ and are
 * good only as long as the Url stays alive and unchanged. Only origin parses again, for the URL
 * inside a blob.
 */
#include "platform/url/url.hpp"

#include "platform/url/record.hpp"

namespace trellis::url {

std::string_view Url::username_view() const {
  if (!has_host_) return {};
  // Skips the three bytes of "://".
  return part(scheme_end_ + 3, username_end_);
}

std::string_view Url::password_view() const {
  if (!has_host_ || username_end_ >= host_start_ || href_[username_end_] != ':') return {};
  return part(username_end_ + 1, host_start_ - 1);
}

std::string Url::protocol() const { return std::string(part(0, scheme_end_ + 1)); }
std::string Url::username() const { return std::string(username_view()); }
std::string Url::password() const { return std::string(password_view()); }
// With a port, the slice up to the path takes in ":" and the digits. Otherwise it must stop at
// host_end_, because a URL without a host may have "/." before its path.
std::string Url::host() const { return std::string(part(host_start_, port_ ? path_start_ : host_end_)); }
std::string Url::hostname() const { return std::string(hostname_view()); }
std::string Url::port() const {
  return port_ ? std::string(part(host_end_ + 1, path_start_)) : std::string();
}
std::string Url::pathname() const { return std::string(path_view()); }

std::string Url::search() const {
  // An empty query reads as "" just like no query.
  if (!has_query_ || fragment_start_ - query_start_ <= 1) return {};
  return std::string(part(query_start_, fragment_start_));
}

std::string Url::hash() const {
  // A lone "#" gives "" here, while fragment() tells it apart from no fragment.
  if (!has_fragment_ || href_.size() - fragment_start_ <= 1) return {};
  return std::string(std::string_view(href_).substr(fragment_start_));
}

std::string Url::origin() const {
  const auto kind = static_cast<SchemeKind>(scheme_kind_);
  // Has to come before the is_special test, which "file" would also pass.
  if (kind == SchemeKind::file) return "null";
  if (url::is_special(kind)) return std::string(scheme()) + "://" + host();
  if (scheme() == "blob") {
    // A blob URL has the origin of the http(s) URL it wraps.
    const auto inner = parse_url(path_view());
    if (inner && (UrlBuilder::kind(*inner) == SchemeKind::http ||
                  UrlBuilder::kind(*inner) == SchemeKind::https)) {
      return inner->origin();
    }
  }
  return "null";
}

std::string_view Url::scheme() const { return part(0, scheme_end_); }
bool Url::has_host() const { return has_host_; }
std::optional<std::uint16_t> Url::port_number() const { return port_; }

std::optional<std::string_view> Url::query() const {
  if (!has_query_) return std::nullopt;
  return part(query_start_ + 1, fragment_start_);
}

std::optional<std::string_view> Url::fragment() const {
  if (!has_fragment_) return std::nullopt;
  return std::string_view(href_).substr(fragment_start_ + 1);
}

bool Url::has_opaque_path() const { return opaque_path_; }
bool Url::is_special() const { return url::is_special(static_cast<SchemeKind>(scheme_kind_)); }

}  // namespace trellis::url
