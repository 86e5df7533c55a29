#include "platform/acl/page_origin.hpp"

#include "platform/url/url.hpp"

namespace trellis::acl {

PageOrigin classify_page(const url::Url& page) {
  return page.scheme() == kPageScheme && page.hostname() == kPageHost ? PageOrigin::local
                                                                     : PageOrigin::remote;
}

PageOrigin classify_windows_page(const url::Url& page, ServedScheme scheme,
                                 const CustomProtocols& protocols) {
  const std::string_view served = scheme == ServedScheme::https ? "https" : "http";
  if (page.scheme() != served) return PageOrigin::remote;
  constexpr std::string_view kSuffix = ".localhost";
  const std::string host = page.hostname();
  const std::string_view name(host);
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix) &&
      protocols.contains(name.substr(0, name.size() - kSuffix.size()))) {
    return PageOrigin::local;
  }
  return PageOrigin::remote;
}

}  // namespace trellis::acl
