#include "platform/services/updater/request.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/lib/ascii.hpp"

namespace trellis::updater {

std::string_view user_agent() { return "trellis-updater/" TRELLIS_VERSION; }

http::Headers request_headers(const http::Headers& extra, std::string_view accept) {
  http::Headers headers = extra;
  const auto holds = [&extra](std::string_view name) {
    return std::ranges::any_of(extra, [name](const auto& header) {
      return equals_ignoring_ascii_case(header.first, name);
    });
  };
  if (!holds("Accept")) headers.emplace_back("Accept", accept);
  if (!holds("User-Agent")) headers.emplace_back("User-Agent", user_agent());
  return headers;
}

std::string download_status_error(long status) {
  std::string_view reason = http::reason_phrase(status);
  if (reason.empty()) reason = "<unknown status code>";
  return fmt::format("Download request failed with status: {} {}", status, reason);
}

}  // namespace trellis::updater
