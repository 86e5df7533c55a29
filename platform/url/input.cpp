#include "platform/url/input.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace trellis::url {
namespace {

// Decodes one UTF-8 sequence starting at text[i] as the standard's decoder does. Returns the
// length of the well-formed sequence there, or 0 when text[i] starts a maximal ill-formed
// subsequence, whose length is then stored in bad_length.
std::size_t sequence_length(std::string_view text, std::size_t i, std::size_t& bad_length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  std::size_t needed = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
    needed = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
    needed = 3;
  } else {
    bad_length = 1;
    return 0;
  }
  std::size_t seen = 0;
  while (seen < needed) {
    const std::size_t at = i + 1 + seen;
    if (at >= text.size()) break;
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < lower || b > upper) break;
    lower = 0x80;
    upper = 0xBF;
    ++seen;
  }
  if (seen == needed) return needed + 1;
  bad_length = seen + 1;
  return 0;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

struct InputScan {
  bool non_ascii = false;
  bool tabs = false;  // a tab, line feed or carriage return
};

constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;

// Whether text may hold a tab, line feed, carriage return or non-ASCII byte: one cheap test of
// eight bytes at a time for any byte below 0x0E or above 0x7F (in a word with such a byte, the
// subtraction's borrow may flag more), so that most URLs need no closer look.
bool may_need_repair(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 8) {
    for (char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x0E || c >= 0x80) return true;
    }
    return false;
  }
  auto flags = [&text](std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, text.data() + at, 8);
    return (w - 0x0E * kOnes) | w;
  };
  std::uint64_t any = flags(n - 8);  // the last eight bytes, overlapping the words below
  for (std::size_t i = 0; i + 8 <= n; i += 8) any |= flags(i);
  return (any & kHighs) != 0;
}

// One pass over the input, eight bytes at a time, telling whether anything beyond trimming is
// needed.
InputScan scan_input(std::string_view text) {
  if (!may_need_repair(text)) return {};
  auto has_byte = [](std::uint64_t w, std::uint64_t byte) {
    const std::uint64_t x = w ^ (byte * kOnes);
    return (x - kOnes) & ~x & kHighs;
  };
  std::uint64_t high = 0, tabs = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, text.data() + i, 8);
    high |= w;
    tabs |= has_byte(w, '\t') | has_byte(w, '\n') | has_byte(w, '\r');
  }
  InputScan scan{(high & kHighs) != 0, tabs != 0};
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    scan.non_ascii = scan.non_ascii || c >= 0x80;
    scan.tabs = scan.tabs || c == '\t' || c == '\n' || c == '\r';
  }
  return scan;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t n = sequence_length(text, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t bad = 0;
    const std::size_t n = sequence_length(text, i, bad);
    if (n != 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out.append(kReplacement);
      i += bad;
    }
  }
  return out;
}

std::string_view prepare_input(std::string_view input, std::string& storage) {
  const InputScan scan = scan_input(input);
  const bool tabs = scan.tabs;
  std::string_view text = input;
  if (scan.non_ascii && !is_valid_utf8(text)) {
    storage = repair_utf8(text);
    text = storage;
  }
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  if (!tabs) return text;
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (!is_tab_or_newline(c)) cleaned.push_back(c);
  }
  storage = std::move(cleaned);
  return storage;
}

}  // namespace trellis::url
