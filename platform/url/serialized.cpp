#include "platform/url/serialized.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/url/host.hpp"
#include "platform/url/ip_address.hpp"
#include "platform/url/path.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/record.hpp"

namespace trellis::url {
namespace {

// The bytes each component holds in a serialization that parsing leaves as it is.
enum : std::uint8_t {
  kSchemeByte = 1U << 0U,    // lower-case letters
  kHostByte = 1U << 1U,      // lower-case letters, digits, "-" and "."
  kDigit = 1U << 2U,
  kPathByte = 1U << 3U,      // outside the path percent-encode set, but not "/" or "\"
  kQueryByte = 1U << 4U,     // outside the special-query percent-encode set (so not "#")
  kFragmentByte = 1U << 5U,  // outside the fragment percent-encode set
};

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    const bool lower = b >= 'a' && b <= 'z', digit = b >= '0' && b <= '9';
    std::uint8_t bits = 0;
    if (lower) bits |= kSchemeByte;
    if (lower || digit || b == '-' || b == '.') bits |= kHostByte;
    if (digit) bits |= kDigit;
    if (!in_encode_set(b, EncodeSet::path) && b != '/' && b != '\\') bits |= kPathByte;
    if (!in_encode_set(b, EncodeSet::special_query)) bits |= kQueryByte;
    if (!in_encode_set(b, EncodeSet::fragment)) bits |= kFragmentByte;
    t[c] = bits;
  }
  return t;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

std::uint8_t class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// The end of the run of bytes of class cls (one bit) from p on, eight bytes at a time while all
// are. Inlined: the road is a handful of runs.
[[gnu::always_inline]] inline std::size_t run(std::string_view text, std::size_t p,
                                              std::uint8_t cls) {
  while (p + 8 <= text.size()) {
    const char* b = text.data() + p;
    const auto all = static_cast<std::uint8_t>(class_of(b[0]) & class_of(b[1]) & class_of(b[2]) &
                                               class_of(b[3]) & class_of(b[4]) & class_of(b[5]) &
                                               class_of(b[6]) & class_of(b[7]));
    if ((all & cls) == 0) break;
    p += 8;
  }
  while (p < text.size() && (class_of(text[p]) & cls) != 0) ++p;
  return p;
}

bool at(std::string_view text, std::size_t p, char c) { return p < text.size() && text[p] == c; }

// Whether host, an IPv4 or IPv6 address, is written as the host parser writes it. The parser
// writes to href, which is left empty.
bool is_serialized_address(std::string_view host, std::string& href) {
  const bool same = parse_host(host, HostKind::special, href) && href == host;
  href.clear();
  return same;
}

}  // namespace

std::optional<Url> parse_serialized(std::string_view input) {
  if (input.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  UrlRecord r;
  // A special scheme in lower case and "//", then at once the host (no more slashes).
  std::size_t p = run(input, 0, kSchemeByte);
  if (input.substr(p, 3) != "://") return std::nullopt;
  r.kind = scheme_kind(input.substr(0, p));
  if (!is_special(r.kind) || r.kind == SchemeKind::file) return std::nullopt;
  r.scheme_end = p;
  r.has_host = true;
  r.username_end = r.host_start = p + 3;
  // A domain that the ASCII road copies as it is, or an address in its serialized form.
  if (at(input, r.host_start, '[')) {
    const std::size_t close = input.find(']', r.host_start);
    if (close == std::string_view::npos) return std::nullopt;
    p = close + 1;
  } else {
    p = run(input, r.host_start, kHostByte);
  }
  r.host_end = p;
  const std::string_view host = input.substr(r.host_start, p - r.host_start);
  if (host.empty()) return std::nullopt;
  if (host[0] == '[' || ends_in_a_number(host)) {
    // The href's buffer, the only one, is allocated early to write the address to.
    r.href.reserve(input.size());
    if (!is_serialized_address(host, r.href)) return std::nullopt;
  }
  // A port as it is serialized: no leading zero, in range, not the scheme's default.
  if (at(input, p, ':')) {
    const std::size_t digits = p + 1;
    p = run(input, digits, kDigit);
    if (p == digits || p - digits > 5 || input[digits] == '0') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = digits; i < p; ++i) {
      value = value * 10U + static_cast<std::uint32_t>(input[i] - '0');
    }
    if (value > 65535 || default_port(r.kind) == value) return std::nullopt;
    r.port = static_cast<std::uint16_t>(value);
  }
  // A path of at least "/", without dot segments or bytes to encode.
  if (!at(input, p, '/')) return std::nullopt;
  r.path_start = p;
  while (at(input, p, '/')) {
    const std::size_t segment = p + 1;
    p = run(input, segment, kPathByte);
    const std::string_view text = input.substr(segment, p - segment);
    const bool may_be_dots = !text.empty() && (text[0] == '.' || text[0] == '%');
    if (may_be_dots && (is_single_dot_segment(text) || is_double_dot_segment(text))) {
      return std::nullopt;
    }
  }
  if (at(input, p, '?')) {
    r.query_start = p;
    p = run(input, p + 1, kQueryByte);
  }
  if (at(input, p, '#')) {
    r.fragment_start = p;
    p = run(input, p + 1, kFragmentByte);
  }
  if (p != input.size()) return std::nullopt;
  r.href.assign(input);
  auto url = UrlBuilder::build(std::move(r));
  return url ? std::optional<Url>(std::move(*url)) : std::nullopt;
}

}  // namespace trellis::url
