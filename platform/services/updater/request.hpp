#pragma once
// The headers of the service's two requests.

#include <string>
#include <string_view>

#include "platform/lib/http.hpp"

namespace trellis::updater {

// The User-Agent of every request: the service's name and version.
[[nodiscard]] std::string_view user_agent();

// `extra`, then an Accept header with `accept` unless `extra` holds one, then
// the User-Agent unless `extra` holds one.
[[nodiscard]] http::Headers request_headers(const http::Headers& extra, std::string_view accept);

// The download's error for a status outside 200 to 299: "Download request
// failed with status: " and the number, a space and its reason phrase
// ("<unknown status code>" for a number without one).
[[nodiscard]] std::string download_status_error(long status);

}  // namespace trellis::updater
