#include "platform/url/domain.hpp"

#include <idn2.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/url/input.hpp"

namespace trellis::url {
namespace {

struct Idn2Free {
  void operator()(char* p) const { idn2_free(p); }
};

// Byte classes for the ASCII fast path.
enum : std::uint8_t { kForbidden = 1, kUpper = 2, kNonAscii = 4 };

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t c = 0; c < 0x20; ++c) t[c] = kForbidden;
  for (char c : std::string_view(" #/:<>?@[\\]^|%\x7F")) {
    t[static_cast<unsigned char>(c)] = kForbidden;
  }
  for (std::size_t c = 'A'; c <= 'Z'; ++c) t[c] = kUpper;
  for (std::size_t c = 0x80; c < 0x100; ++c) t[c] = kNonAscii;
  return t;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

bool is_forbidden_domain_code_point(unsigned char c) { return kClasses[c] == kForbidden; }

bool is_ascii(std::string_view s) {
  std::uint8_t all = 0;
  for (char c : s) all |= kClasses[static_cast<unsigned char>(c)];
  return (all & kNonAscii) == 0;
}

// An ASCII byte lower-cased through the class table.
char fold_case(unsigned char b) { return static_cast<char>(kClasses[b] == kUpper ? b | 0x20U : b); }

// UTS 46 ToASCII through libidn2 for one label of the domain as split at ASCII full stops (it may
// still hold other full stops, which the mapping turns into "."): non-transitional, with the STD3
// rules off as the standard's beStrict=false asks.
std::expected<void, ParseError> idna_to_ascii(std::string_view part, std::string& out) {
  const std::string input(part);  // libidn2 wants a NUL-terminated text
  char* raw = nullptr;
  const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(input.c_str()),
                                reinterpret_cast<std::uint8_t**>(&raw),
                                IDN2_NONTRANSITIONAL);
  const std::unique_ptr<char, Idn2Free> result(raw);
  if (rc != IDN2_OK || result == nullptr) {
    return std::unexpected(ParseError{"invalid host: not a valid domain name"});
  }
  out.append(result.get());
  return {};
}

// The whole domain when it is ASCII: lower-cased and checked in one pass. Returns false, leaving
// out as it was, when the domain needs IDNA processing.
bool ascii_fast_path(std::string_view domain, std::string& out, bool& forbidden) {
  const std::size_t begin = out.size();
  out.resize(begin + domain.size());
  char* dst = out.data() + begin;
  std::uint8_t all = 0;
  for (std::size_t i = 0; i < domain.size(); ++i) {
    const auto b = static_cast<unsigned char>(domain[i]);
    all |= kClasses[b];
    dst[i] = fold_case(b);
  }
  if ((all & kNonAscii) != 0) {
    out.resize(begin);
    return false;
  }
  forbidden = (all & kForbidden) != 0;
  return true;
}

}  // namespace

std::expected<void, ParseError> domain_to_ascii(std::string_view domain, std::string& out) {
  bool forbidden = false;
  if (ascii_fast_path(domain, out, forbidden)) {
    if (forbidden) return std::unexpected(ParseError{"invalid host: forbidden code point"});
    return {};
  }
  // The percent-decoded bytes are read as UTF-8; anything ill-formed would turn into U+FFFD,
  // which UTS 46 disallows.
  if (!is_ascii(domain) && !is_valid_utf8(domain)) {
    return std::unexpected(ParseError{"invalid host: not a valid domain name"});
  }
  for (char c : domain) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(ParseError{"invalid host: forbidden code point"});
    }
  }
  const std::size_t begin = out.size();
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = domain.find('.', start);
    const std::string_view label = domain.substr(
        start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (is_ascii(label)) {
      // UTS 46 maps an ASCII label only by lower-casing it, so libidn2 is not
      // needed; an ASCII "xn--" label passes as written, as browsers take it.
      for (char c : label) out.push_back(fold_case(static_cast<unsigned char>(c)));
    } else if (auto r = idna_to_ascii(label, out); !r) {
      return std::unexpected(r.error());
    }
    if (dot == std::string_view::npos) break;
    out.push_back('.');
    start = dot + 1;
  }
  if (out.size() == begin) return std::unexpected(ParseError{"invalid host: empty domain"});
  // Mapping can produce forbidden code points (a full-width percent sign, for one).
  for (char c : std::string_view(out).substr(begin)) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(ParseError{"invalid host: forbidden code point"});
    }
  }
  return {};
}

}  // namespace trellis::url
