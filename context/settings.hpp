#pragma once
// Build-time settings of the program: the web application host and the
// update-signing public key.

#include <string>
#include <string_view>

namespace brindell {

// The web application host, such as "app.brindell.example".
[[nodiscard]] std::string_view web_app_host();

// The service's domain: the host without its first label ("brindell.example").
[[nodiscard]] std::string_view web_app_domain();

// "https://" followed by the host: the default base URL and the grants' host origin.
[[nodiscard]] std::string web_app_origin();

// The update manifest address: the origin followed by "/desktop/latest.json".
[[nodiscard]] std::string update_endpoint();

// The update-signing public key, Base64 of a minisign public-key file.
[[nodiscard]] std::string_view update_public_key();

}  // namespace brindell
