#pragma once
// The listener of the new-link event.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/url/url.hpp"

namespace brindell {

// The URLs of a new-link event's payload: a JSON text that is exactly one
// array of strings, each an absolute URL. Strict: JSON white space only
// (a byte-order mark is no white space), no trailing comma, the escapes of
// RFC 8259 with surrogates paired, no raw control character, valid UTF-8.
// Nothing when any of it fails, even if some URLs were read.
[[nodiscard]] std::optional<std::vector<trellis::url::Url>> read_open_url_payload(std::string_view payload);

// Hands the first URL of the payload, as the URL parser serializes it, to
// handle_link; a payload that does not read, or an empty array, does nothing.
void forward_open_url(const trellis::ApplicationHandle& app, std::string_view payload);

}  // namespace brindell
