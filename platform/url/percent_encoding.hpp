#pragma once
// The standard's percent-encode sets and the percent-encoding and -decoding of byte strings.

#include <cstdint>
#include <string>
#include <string_view>

namespace trellis::url {

// Each set is one bit in a table over all byte values; a byte of 0x80 and above is in every
// set, so the UTF-8 bytes of any non-ASCII code point are always encoded.
enum class EncodeSet : std::uint8_t {
  c0_control = 1U << 0U,
  fragment = 1U << 1U,
  query = 1U << 2U,
  special_query = 1U << 3U,
  path = 1U << 4U,
  userinfo = 1U << 5U,
};

// Whether byte b is in set.
[[nodiscard]] bool in_encode_set(unsigned char b, EncodeSet set);

// Appends in to out, writing each byte of set as "%" and two upper-case hexadecimal digits.
void append_percent_encoded(std::string& out, std::string_view in, EncodeSet set);

// Appends the percent-encoded form of one byte.
void append_percent_encoded_byte(std::string& out, unsigned char b);

// The standard's percent-decode: "%" and two hexadecimal digits become that byte, everything
// else (a "%" without two digits included) stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view in);

[[nodiscard]] inline bool is_ascii_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

[[nodiscard]] inline unsigned hex_value(unsigned char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20U) - 'a' + 10);
}

}  // namespace trellis::url
