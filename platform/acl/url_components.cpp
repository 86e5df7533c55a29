#include <string>

#include "platform/acl/url_pattern.hpp"
#include "platform/url/url.hpp"

namespace trellis::acl {

UrlComponents url_components(const url::Url& url) {
  return UrlComponents{
      .protocol = std::string(url.scheme()),
      .hostname = url.hostname(),
      .port = url.port(),
      .pathname = url.pathname(),
      .search = std::string(url.query().value_or("")),
      .hash = std::string(url.fragment().value_or("")),
  };
}

}  // namespace trellis::acl
