/*
 * Returns the host and key fixed at compile time and derives the domain, origin and update address
 * from that host.
 */
#include "context/settings.hpp"

namespace brindell {

std::string_view web_app_host() { return BRINDELL_WEB_APP_HOST; }

std::string_view web_app_domain() {
  const std::string_view host = web_app_host();
  const auto dot = host.find('.');
  // A host without a dot, such as "localhost", is returned whole.
  return dot == std::string_view::npos ? host : host.substr(dot + 1);
}

std::string web_app_origin() { return "https://" + std::string(web_app_host()); }

std::string update_endpoint() { return web_app_origin() + "/desktop/latest.json"; }

std::string_view update_public_key() { return BRINDELL_UPDATE_PUBKEY; }

}  // namespace brindell
