/*
 * Turns an event payload into URLs in one forward pass and hands the first to the link intake.
 * read_open_url_payload checks the encoding, then drives PayloadReader through brackets, commas
 * and strings, parsing each string as a URL as soon as it is read. The reader holds only a view
 * that shrinks from the front, so the payload must outlive it. A failed read is not rewound: the
 * whole payload is given up.
 */
#include "links/open_url.hpp"

#include <cstdint>
#include <string>

#include "links/link_intake.hpp"
#include "platform/lib/utf8.hpp"

namespace brindell {

namespace {

// Reads the payload front to back; every read checks what is left.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view text) : text_(text) {}

  void skip_white_space() {
    while (!text_.empty() && (text_[0] == ' ' || text_[0] == '\t' || text_[0] == '\n' || text_[0] == '\r')) {
      text_.remove_prefix(1);
    }
  }

  [[nodiscard]] bool at_end() const { return text_.empty(); }

  // Takes `c` when it comes next.
  [[nodiscard]] bool take(char c) {
    if (text_.empty() || text_[0] != c) return false;
    text_.remove_prefix(1);
    return true;
  }

  // A JSON string, its opening quotation mark already taken.
  [[nodiscard]] std::optional<std::string> string() {
    std::string out;
    while (!text_.empty()) {
      const char c = text_[0];
      text_.remove_prefix(1);
      if (c == '"') return out;
      // The cast matters where char is signed: without it, bytes from 0x80 up would be negative
      // and be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (text_.empty()) return std::nullopt;
      const char escape = text_[0];
      text_.remove_prefix(1);
      switch (escape) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u':
          if (!unicode_escape(out)) return std::nullopt;
          break;
        default:
          return std::nullopt;
      }
    }
    // The text ran out before a closing quotation mark.
    return std::nullopt;
  }

 private:
  // Four hexadecimal digits after "\u".
  std::optional<std::uint32_t> hex4() {
    // Checked first so that the indexing below stays in range; the digits are consumed only once
    // all four have been read.
    if (text_.size() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[static_cast<std::size_t>(i)];
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
      value = value * 16 + digit;
    }
    text_.remove_prefix(4);
    return value;
  }

  // "\uXXXX", or a pair of them for a character beyond the first plane.
  bool unicode_escape(std::string& out) {
    auto unit = hex4();
    // A low surrogate has no meaning without a high one before it.
    if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
    std::uint32_t code = *unit;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (!take('\\') || !take('u')) return false;
      const auto low = hex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
  }

  // The lead byte tells the length and holds the top bits; each following byte holds six more.
  // 0xE9 becomes 0xC3 0xA9. The caller has already ruled out lone surrogates, and a pair reaches
  // at most 0x10FFFF, so four bytes suffice.
  static void append_utf8(std::string& out, std::uint32_t code) {
    const auto byte = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
};

}  // namespace

std::optional<std::vector<trellis::url::Url>> read_open_url_payload(std::string_view payload) {
  // Checked once for the whole payload, because the reader copies bytes from 0x80 up without
  // looking at them.
  if (!trellis::is_valid_utf8(payload)) return std::nullopt;
  PayloadReader reader(payload);
  std::vector<trellis::url::Url> urls;
  reader.skip_white_space();
  if (!reader.take('[')) return std::nullopt;
  reader.skip_white_space();
  // The empty array is settled here, since the loop demands a string on every round; that demand
  // is also what refuses a comma before "]".
  if (!reader.take(']')) {
    while (true) {
      reader.skip_white_space();
      if (!reader.take('"')) return std::nullopt;
      auto text = reader.string();
      if (!text) return std::nullopt;
      auto url = trellis::url::parse_url(*text);
      if (!url) return std::nullopt;
      urls.push_back(std::move(*url));
      reader.skip_white_space();
      if (reader.take(']')) break;
      if (!reader.take(',')) return std::nullopt;
    }
  }
  reader.skip_white_space();
  if (!reader.at_end()) return std::nullopt;
  return urls;
}

void forward_open_url(const trellis::ApplicationHandle& app, std::string_view payload) {
  const auto urls = read_open_url_payload(payload);
  if (!urls || urls->empty()) return;
  // Only the first URL is used, yet a later element that does not parse has already discarded the
  // payload.
  handle_link(app, urls->front().href());
}

}  // namespace brindell
