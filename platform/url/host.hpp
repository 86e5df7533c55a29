#pragma once
// The standard's host parser. A host is kept in its serialized form.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.hpp"

namespace trellis::url {

enum class HostKind : std::uint8_t {
  special,  // domains (through domain-to-ASCII), IPv4 and IPv6 addresses
  opaque,   // hosts of non-special schemes: IPv6 addresses or percent-encoded opaque hosts
};

// Parses input as a host and appends its serialization to out.
[[nodiscard]] std::expected<void, ParseError> parse_host(std::string_view input, HostKind kind,
                                                         std::string& out);

}  // namespace trellis::url
