#pragma once
// IPv4 and IPv6 addresses in hosts: parsing as the standard does, and serialization.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trellis::url {

// The standard's "ends in a number" test: whether a domain is to be read as an IPv4 address.
[[nodiscard]] bool ends_in_a_number(std::string_view domain);

// The standard's IPv4 parser (decimal, octal and hexadecimal parts, one to four of them).
[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view input);

// The standard's IPv6 parser, for the text between the brackets.
[[nodiscard]] std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input);

void append_ipv4(std::string& out, std::uint32_t address);

// The compressed form without brackets: the first longest run of two or more zero groups
// becomes "::", and groups are lower-case hexadecimal without leading zeros.
void append_ipv6(std::string& out, const std::array<std::uint16_t, 8>& address);

}  // namespace trellis::url
