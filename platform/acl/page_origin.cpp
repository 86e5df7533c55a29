#include "platform/acl/page_origin.hpp"

#include "platform/url/url.hpp"

namespace trellis::acl {

PageOrigin classify_page(const url::Url& page, const CustomProtocols& protocols) {
  const std::string_view scheme = page.scheme();
  const std::string host = page.hostname();
  if (scheme == kPageScheme && host == kPageHost) return PageOrigin::local;
  if (scheme == "http" || scheme == "https") {
    constexpr std::string_view kSuffix = ".localhost";
    const std::string_view name(host);
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix) &&
        protocols.contains(name.substr(0, name.size() - kSuffix.size()))) {
      return PageOrigin::local;
    }
  }
  return PageOrigin::remote;
}

}  // namespace trellis::acl
