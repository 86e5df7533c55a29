#pragma once
// The standard's basic URL parser as a state machine, the road for any input.

#include <expected>
#include <string_view>

#include "platform/url/url.hpp"

namespace trellis::url {

// Parses input as parse_url does, but always through the state machine.
[[nodiscard]] std::expected<Url, ParseError> parse_by_states(std::string_view input,
                                                             const Url* base);

}  // namespace trellis::url
