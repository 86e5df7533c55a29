/*
 * Recognizes, parses and writes the numeric forms of a host. IPv4 text is meant to pass the
 * last-label test first, then the parser, which packs one to four parts into 32 bits with the
 * first part highest. IPv6 text becomes eight 16-bit groups, and both writers append to the
 * caller's string. The parsers report bad text as an empty optional and keep no state between
 * calls.
 */
#include "platform/url/ip_address.hpp"

#include <cstddef>
#include <utility>

#include "platform/url/percent_encoding.hpp"

namespace trellis::url {
namespace {

// Any value above this is too big for any part of an address; parsing saturates here so that
// long digit strings cannot overflow.
constexpr std::uint64_t kSaturated = 1ULL << 40U;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The standard's IPv4 number parser.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part fails, which rejects "1..2"; a bare "0x" passes this test and yields zero.
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // A lone "0" stays decimal. "010" is read as octal 8, and "08" fails because 8 is no octal
    // digit.
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned digit = 0;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = hex_value(c);
    } else {
      if (c < '0' || c >= '0' + radix) return std::nullopt;
      digit = static_cast<unsigned>(c - '0');
    }
    value = value * radix + digit;
    // The clamped value times 16 still fits in 64 bits, and it exceeds even the 32-bit limit of a
    // one-part address, so the caller's range checks reject it.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  if (domain.empty()) return false;
  // One trailing dot is dropped, so "1.2.3.4." still counts; with two, the last label is empty and
  // the answer is false.
  if (domain.back() == '.') {
    domain.remove_suffix(1);
    if (domain.empty()) return false;
  }
  // The last label, read from its end: a number holds hexadecimal digits and "x" alone, so any
  // other byte settles it, as it does in most domains at once.
  std::size_t start = domain.size();
  for (; start > 0 && domain[start - 1] != '.'; --start) {
    const auto c = static_cast<unsigned char>(domain[start - 1]);
    if (!is_ascii_hex_digit(c) && c != 'x' && c != 'X') return false;
  }
  const std::string_view last = domain.substr(start);
  // Both a decimal number and a hexadecimal one ("0x...") start with a digit.
  if (last.empty() || !is_digit(last[0])) return false;
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && is_digit(c);
    if (digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = input.find('.', start);
    const std::string_view part =
        input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Refuses a fifth part before it could be stored past the end of the array.
    if (count == 4) return std::nullopt;
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers[count++] = *n;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t last = numbers[count - 1];
  // The last part fills all the bytes the earlier ones leave. With two parts its limit is 2^24, so
  // "1.256" gives 1.0.1.0.
  if (last >= (1ULL << (8U * (5U - count)))) return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8U * (3U - i));
  return static_cast<std::uint32_t>(address);
}

std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t group = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const std::size_t n = input.size();
  // The end of input reads as -1, which equals no byte, so looking ahead is valid at any position.
  auto at = [&](std::size_t i) -> int {
    return i < n ? static_cast<unsigned char>(input[i]) : -1;
  };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // The "::" takes up one zero group itself; compress is the index just after it.
    compress = ++group;
  }
  while (at(p) != -1) {
    if (group == 8) return std::nullopt;
    if (at(p) == ':') {
      // The colon that ends a group is consumed further down, so one met here is the second of a
      // "::". Only one such gap is allowed.
      if (compress) return std::nullopt;
      ++p;
      compress = ++group;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && p < n && is_ascii_hex_digit(static_cast<unsigned char>(input[p]))) {
      value = value * 16U + hex_value(static_cast<unsigned char>(input[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 address in the last two groups.
      if (length == 0) return std::nullopt;
      // The digits were read as hexadecimal; step back to read them again as decimal.
      p -= length;
      if (group > 6) return std::nullopt;
      std::size_t numbers_seen = 0;
      while (at(p) != -1) {
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (p >= n || !is_digit(input[p])) return std::nullopt;
        std::optional<unsigned> v4;
        while (p < n && is_digit(input[p])) {
          const auto digit = static_cast<unsigned>(input[p] - '0');
          if (!v4) {
            v4 = digit;
          } else if (*v4 == 0) {
            // A digit after a leading zero is refused: "0" is a valid part, "01" is not.
            return std::nullopt;
          } else {
            v4 = *v4 * 10U + digit;
          }
          if (*v4 > 255) return std::nullopt;
          ++p;
        }
        // Two parts share a group: 192 and 168 make 0xC0A8.
        address[group] = static_cast<std::uint16_t>(address[group] * 0x100U + *v4);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++group;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon at the end is an error, whereas in "1::" another colon follows and opens
      // the gap.
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[group] = static_cast<std::uint16_t>(value);
    ++group;
  }
  if (compress) {
    // Moves the groups after the gap to the end, last one first, leaving zeros behind. For "1::2",
    // group is 3 and compress 2, so one swap exchanges address[2] with address[7].
    std::size_t swaps = group - *compress;
    group = 7;
    while (group != 0 && swaps > 0) {
      std::swap(address[group], address[*compress + swaps - 1]);
      --group;
      --swaps;
    }
  } else if (group != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv4(std::string& out, std::uint32_t address) {
  // Written to a buffer first, then appended at once: the longest is "255.255.255.255".
  std::array<char, 15> text{};
  std::size_t length = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (i != 0) text[length++] = '.';
    const unsigned part = (address >> (8U * (3U - i))) & 0xFFU;
    if (part >= 100) text[length++] = static_cast<char>('0' + part / 100);
    // Tests the whole part, not the tens digit, so the inner zero of 105 is kept.
    if (part >= 10) text[length++] = static_cast<char>('0' + part / 10 % 10);
    text[length++] = static_cast<char>('0' + part % 10);
  }
  out.append(text.data(), length);
}

void append_ipv6(std::string& out, const std::array<std::uint16_t, 8>& address) {
  // Find the first longest run of at least two zero groups.
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    // The strict comparison keeps the first of equal runs, and the starting length of 1 leaves a
    // lone zero group uncompressed. With no run found, best_start stays 8, an index the loop below
    // does not reach.
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  // Written to a buffer first, then appended at once: the longest is eight groups of four
  // digits and seven colons.
  constexpr std::string_view kHex = "0123456789abcdef";
  std::array<char, 39> text{};
  std::size_t length = 0;
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (i == best_start) {
      text[length++] = ':';
      // Elsewhere the preceding group has already written the first colon of the pair.
      if (i == 0) text[length++] = ':';
      ignore0 = true;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (v >> static_cast<unsigned>(shift)) & 0xFU;
      // Leading zeros are skipped but inner ones kept, as in "a05"; the last digit is written
      // regardless, so a zero group gives "0".
      if (digit != 0 || started || shift == 0) {
        text[length++] = kHex[digit];
        started = true;
      }
    }
    if (i != 7) text[length++] = ':';
  }
  out.append(text.data(), length);
}

}  // namespace trellis::url
