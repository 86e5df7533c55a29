/*
 * Encodes and decodes byte by byte; the encoder copies the bytes between two encoded ones as a
 * single run.
 */
#include "platform/url/percent_encoding.hpp"

namespace trellis::url {
namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

}  // namespace

void append_percent_encoded_byte(std::string& out, unsigned char b) {
  // The high four bits pick the first digit and the low four the second: 0x2F becomes "%2F".
  const char enc[3] = {'%', kHex[b >> 4U], kHex[b & 0xFU]};
  out.append(enc, 3);
}

void append_percent_encoded(std::string& out, std::string_view in, EncodeSet set) {
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (!in_encode_set(b, set)) continue;
    out.append(in.substr(run, i - run));
    append_percent_encoded_byte(out, b);
    run = i + 1;
  }
  // When the last byte was encoded, run equals in.size() and this appends nothing.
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
      // Together with the loop's own step this passes both digits, so decoded output is not
      // decoded again: "%2541" gives "%41".
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace trellis::url
