#pragma once
// The road for input that is already a URL's serialization, as most URLs the program meets are:
// it is checked in one pass and becomes the href as it stands.

#include <optional>
#include <string_view>

#include "platform/url/url.hpp"

namespace trellis::url {

// The URL when input (unprepared, parsed without a base) is the serialization of an http, https,
// ws, wss or ftp URL with a plain ASCII domain, no user information and a path, and nothing
// else to rewrite; nothing when the state machine must parse it.
[[nodiscard]] std::optional<Url> parse_serialized(std::string_view input);

}  // namespace trellis::url
