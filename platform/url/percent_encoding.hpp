#pragma once
// The standard's percent-encode sets and the percent-encoding and -decoding of byte strings.

#include <array>
#include <cstddef>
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

// The sets as a table known at compile time, so that the parser's own byte tables are built
// from it.
namespace detail {

constexpr auto bit(EncodeSet s) { return static_cast<std::uint8_t>(s); }

constexpr std::array<std::uint8_t, 256> make_encode_sets() {
  std::array<std::uint8_t, 256> t{};
  const std::uint8_t all = bit(EncodeSet::c0_control) | bit(EncodeSet::fragment) |
                           bit(EncodeSet::query) | bit(EncodeSet::special_query) |
                           bit(EncodeSet::path) | bit(EncodeSet::userinfo);
  for (std::size_t c = 0; c < 256; ++c) {
    if (c < 0x20 || c > 0x7E) t[c] = all;
  }
  auto add = [&t](std::string_view chars, std::uint8_t sets) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= sets;
  };
  const std::uint8_t query_and_up = bit(EncodeSet::query) | bit(EncodeSet::special_query) |
                                    bit(EncodeSet::path) | bit(EncodeSet::userinfo);
  add(" \"<>", query_and_up | bit(EncodeSet::fragment));
  add("`", bit(EncodeSet::fragment) | bit(EncodeSet::path) | bit(EncodeSet::userinfo));
  add("#", query_and_up);
  add("'", bit(EncodeSet::special_query));
  add("?^{}", bit(EncodeSet::path) | bit(EncodeSet::userinfo));
  add("/:;=@[\\]|", bit(EncodeSet::userinfo));
  return t;
}

inline constexpr std::array<std::uint8_t, 256> kEncodeSets = make_encode_sets();

}  // namespace detail

// Whether byte b is in set.
[[nodiscard]] constexpr bool in_encode_set(unsigned char b, EncodeSet set) {
  return (detail::kEncodeSets[b] & detail::bit(set)) != 0;
}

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
