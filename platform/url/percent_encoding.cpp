#include "platform/url/percent_encoding.hpp"

#include <array>

namespace trellis::url {
namespace {

constexpr auto bit(EncodeSet s) { return static_cast<std::uint8_t>(s); }

constexpr std::array<std::uint8_t, 256> make_table() {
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

constexpr std::array<std::uint8_t, 256> kTable = make_table();
constexpr std::string_view kHex = "0123456789ABCDEF";

}  // namespace

bool in_encode_set(unsigned char b, EncodeSet set) { return (kTable[b] & bit(set)) != 0; }

void append_percent_encoded_byte(std::string& out, unsigned char b) {
  const char enc[3] = {'%', kHex[b >> 4U], kHex[b & 0xFU]};
  out.append(enc, 3);
}

void append_percent_encoded(std::string& out, std::string_view in, EncodeSet set) {
  const std::uint8_t mask = bit(set);
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    if ((kTable[b] & mask) == 0) continue;
    out.append(in.substr(run, i - run));
    append_percent_encoded_byte(out, b);
    run = i + 1;
  }
  out.append(in.substr(run));
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == '%' && i + 2 < in.size() &&
        is_ascii_hex_digit(static_cast<unsigned char>(in[i + 1])) &&
        is_ascii_hex_digit(static_cast<unsigned char>(in[i + 2]))) {
      out.push_back(static_cast<char>(hex_value(static_cast<unsigned char>(in[i + 1])) * 16U +
                                      hex_value(static_cast<unsigned char>(in[i + 2]))));
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace trellis::url
