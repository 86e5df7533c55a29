// The standard's basic URL parser: a state machine over the prepared input, writing a UrlRecord
// in its serialized form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/url/parser.hpp"

#include "platform/url/host.hpp"
#include "platform/url/input.hpp"
#include "platform/url/path.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/record.hpp"
#include "platform/url/serialized.hpp"

namespace trellis::url {
namespace {

enum class State : std::uint8_t {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

constexpr int kEof = -1;

constexpr bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_scheme_byte(int c) {
  return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// What the states that take runs of bytes at once need to know of a byte, one bit for each:
// whether it ends the run, and whether it is percent-encoded there. A backslash ends the
// authority, host and path runs only in a special URL.
enum : std::uint16_t {
  kEndsScheme = 1U << 0U,     // anything but a scheme byte
  kEndsAuthority = 1U << 1U,  // "@", "/", "?", "#"
  kEndsHost = 1U << 2U,       // ":", "[", "]", "/", "?", "#"
  kEndsPort = 1U << 3U,       // anything but a digit
  kEndsPath = 1U << 4U,       // "/", "?", "#"
  kEndsOpaque = 1U << 5U,     // "?", "#", " "
  kEndsQuery = 1U << 6U,      // "#"
  kBackslash = 1U << 7U,
  kEncodePath = 1U << 8U,
  kEncodeOpaque = 1U << 9U,
  kEncodeQuery = 1U << 10U,
  kEncodeSpecialQuery = 1U << 11U,
  kEncodeFragment = 1U << 12U,
};

constexpr std::array<std::uint16_t, 256> make_byte_table() {
  std::array<std::uint16_t, 256> t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    auto add_if = [&t, c](bool yes, std::uint16_t bit) {
      if (yes) t[c] = static_cast<std::uint16_t>(t[c] | bit);
    };
    add_if(!is_scheme_byte(b), kEndsScheme);
    add_if(!is_digit(b), kEndsPort);
    add_if(in_encode_set(b, EncodeSet::path), kEncodePath);
    add_if(in_encode_set(b, EncodeSet::c0_control), kEncodeOpaque);
    add_if(in_encode_set(b, EncodeSet::query), kEncodeQuery);
    add_if(in_encode_set(b, EncodeSet::special_query), kEncodeSpecialQuery);
    add_if(in_encode_set(b, EncodeSet::fragment), kEncodeFragment);
  }
  auto add = [&t](std::string_view chars, std::uint16_t bits) {
    for (char c : chars) {
      const auto b = static_cast<unsigned char>(c);
      t[b] = static_cast<std::uint16_t>(t[b] | bits);
    }
  };
  add("@", kEndsAuthority);
  add(":[]", kEndsHost);
  add("/", kEndsAuthority | kEndsHost | kEndsPath);
  add("?", kEndsAuthority | kEndsHost | kEndsPath | kEndsOpaque);
  add("#", kEndsAuthority | kEndsHost | kEndsPath | kEndsOpaque | kEndsQuery);
  add(" ", kEndsOpaque);
  add("\\", kBackslash);
  return t;
}

constexpr std::array<std::uint16_t, 256> kBytes = make_byte_table();

class Parser {
 public:
  Parser(std::string_view input, const Url* base) : in_(input), n_(input.size()) {
    // Room for the whole result unless something grows on the way (percent-encoding, mostly);
    // a few bytes more cover a "/" or an address written out in full.
    std::size_t room = input.size() + 8;
    if (base != nullptr) {
      base_ = UrlBuilder::view(*base);
      room += base->href().size();
    }
    url_.href.reserve(room);
  }

  std::expected<Url, ParseError> run();

 private:
  [[nodiscard]] int at(std::size_t i) const {
    return i < n_ ? static_cast<unsigned char>(in_[i]) : kEof;
  }
  [[nodiscard]] bool special() const { return is_special(url_.kind); }
  [[nodiscard]] bool is_file() const { return url_.kind == SchemeKind::file; }
  [[nodiscard]] bool base_is_file() const { return base_ && base_->kind == SchemeKind::file; }
  // c ends the authority, host or port: EOF, "/", "?", "#", or "\" in a special URL.
  [[nodiscard]] bool ends_authority(int c) const {
    return c == kEof || c == '/' || c == '?' || c == '#' || (c == '\\' && special());
  }

  void shorten_path() {
    url_.begin_path();
    shorten(url_.href, url_.path_start, url_.kind);
  }
  // Opens a path segment (its "/") unless one is open.
  void open_segment() {
    if (segment_start_) return;
    url_.begin_path();
    segment_start_ = url_.href.size();
    url_.href.push_back('/');
  }

  // One step of the state machine at p; false when the input is no URL (reason in error_).
  // Inlined into the loop of run(), its only caller: a call for every step costs much.
  [[gnu::always_inline]] inline bool step(State& state, std::size_t& p, bool& advance);
  void end_segment(int c);
  bool fail(const char* reason) {
    error_ = ParseError{reason};
    return false;
  }
  // Parses the host, written after the authority's user information.
  bool host(std::string_view text, HostKind kind) {
    auto r = parse_host(text, kind, url_.href);
    if (!r) {
      error_ = std::move(r.error());
      return false;
    }
    url_.host_end = url_.href.size();
    return true;
  }
  [[nodiscard]] static std::uint16_t bits(char c) { return kBytes[static_cast<unsigned char>(c)]; }
  // The bits that end a run, with the backslash where it ends one too.
  [[nodiscard]] std::uint16_t run_ends(std::uint16_t ends) const {
    const bool backslash = special() && (ends & (kEndsAuthority | kEndsHost | kEndsPath)) != 0;
    return backslash ? static_cast<std::uint16_t>(ends | kBackslash) : ends;
  }
  // The first byte from p on that holds one of the bits of stops (kEnds... or kEncode...), or
  // the end of the input.
  [[nodiscard]] std::size_t scan(std::size_t p, std::uint16_t stops) const {
    stops = run_ends(stops);
    // Most runs are long and plain: eight bytes at a time while none of them stops the run.
    while (p + 8 <= n_) {
      const char* b = in_.data() + p;
      const auto any = static_cast<std::uint16_t>(bits(b[0]) | bits(b[1]) | bits(b[2]) |
                                                   bits(b[3]) | bits(b[4]) | bits(b[5]) |
                                                   bits(b[6]) | bits(b[7]));
      if ((any & stops) != 0) break;
      p += 8;
    }
    while (p < n_ && (bits(in_[p]) & stops) == 0) ++p;
    return p;
  }
  // Leaves p on the last byte of the run, so that the loop's advance lands on the byte that
  // ends it: a run of plain bytes is skipped in one step.
  void skip_run(std::size_t& p, std::uint16_t ends) const { p = scan(p, ends) - 1; }
  // Writes the run from p on up to the byte that ends it, percent-encoding the bytes with the
  // bit encode, and returns where it ends.
  std::size_t copy_run(std::size_t p, std::uint16_t ends, std::uint16_t encode) {
    ends = run_ends(ends);
    std::string& href = url_.href;
    std::size_t plain = p;  // the start of the bytes not yet written
    for (;;) {
      p = scan(p, static_cast<std::uint16_t>(ends | encode));
      if (p == n_ || (bits(in_[p]) & ends) != 0) break;
      href.append(in_.data() + plain, p - plain);
      append_percent_encoded_byte(href, static_cast<unsigned char>(in_[p]));
      plain = ++p;
    }
    href.append(in_.data() + plain, p - plain);
    return p;
  }

  std::string_view in_;
  std::size_t n_;
  std::optional<BaseView> base_;
  UrlRecord url_;
  // Where the text of the authority, host, port or file-host state began in the input.
  std::size_t buffer_start_ = 0;
  // Where in the record the path segment being written starts (its "/"), when one is open.
  std::optional<std::size_t> segment_start_;
  bool at_sign_seen_ = false, inside_brackets_ = false, password_token_seen_ = false;
  ParseError error_;
};

std::expected<Url, ParseError> Parser::run() {
  State state = State::scheme_start;
  std::size_t p = 0;
  for (;;) {
    bool advance = true;  // false means the standard's "decrease pointer by 1"
    if (!step(state, p, advance)) return std::unexpected(std::move(error_));
    if (advance) {
      if (p >= n_) break;
      ++p;
    }
  }
  return UrlBuilder::build(std::move(url_));
}

// Ends the open path segment (opening an empty one when none is) at c, which is EOF, "/", "?",
// "#" or, in a special URL, "\": dot segments are resolved and a drive letter is normalized.
void Parser::end_segment(int c) {
  open_segment();
  const std::size_t start = *segment_start_;
  segment_start_.reset();
  std::string& href = url_.href;
  const std::string_view segment = std::string_view(href).substr(start + 1);
  const bool slash = c == '/' || (c == '\\' && special());
  if (is_double_dot_segment(segment)) {
    href.resize(start);
    shorten_path();
    if (!slash) href.push_back('/');
  } else if (is_single_dot_segment(segment)) {
    href.resize(start);
    if (!slash) href.push_back('/');
  } else if (is_file() && start == url_.path_start && is_windows_drive_letter(segment)) {
    href[start + 2] = ':';
  }
}

inline bool Parser::step(State& state, std::size_t& p, bool& advance) {
  const int c = at(p);
  switch (state) {
    case State::scheme_start:
      if (is_alpha(c)) {
        state = State::scheme;
      } else {
        state = State::no_scheme;
        advance = false;
      }
      break;

    case State::scheme:
      if (is_scheme_byte(c)) {
        skip_run(p, kEndsScheme);
        break;
      }
      if (c == ':') {
        url_.href.resize(p);
        for (std::size_t i = 0; i < p; ++i) url_.href[i] = ascii_lower(in_[i]);
        url_.end_scheme();
        if (is_file()) {
          state = State::file;
        } else if (special() && base_ && base_->scheme == url_.scheme()) {
          state = State::special_relative_or_authority;
        } else if (special()) {
          state = State::special_authority_slashes;
        } else if (at(p + 1) == '/') {
          state = State::path_or_authority;
          ++p;
        } else {
          url_.opaque_path = true;
          url_.begin_path();
          state = State::opaque_path;
        }
      } else {
        // Not a scheme after all: start over without one.
        state = State::no_scheme;
        p = 0;
        advance = false;
      }
      break;

    case State::no_scheme:
      if (!base_) return fail("relative URL without a base");
      if (base_->opaque_path && c != '#') {
        return fail("relative URL against a base with an opaque path");
      }
      if (base_->opaque_path) {
        url_.take_scheme(base_->scheme);
        url_.opaque_path = true;
        url_.copy_path_and_query(*base_);
        url_.start_fragment();
        state = State::fragment;
      } else {
        state = base_is_file() ? State::file : State::relative;
        advance = false;
      }
      break;

    case State::special_relative_or_authority:
      if (c == '/' && at(p + 1) == '/') {
        state = State::special_authority_ignore_slashes;
        ++p;
      } else {
        state = State::relative;
        advance = false;
      }
      break;

    case State::path_or_authority:
      if (c == '/') {
        url_.begin_authority();
        state = State::authority;
        buffer_start_ = p + 1;
      } else {
        state = State::path;
        advance = false;
      }
      break;

    case State::relative:
      url_.take_scheme(base_->scheme);
      if (c == '/' || (c == '\\' && special())) {
        state = State::relative_slash;
      } else {
        url_.copy_authority(*base_);
        url_.copy_path_and_query(*base_);
        if (c == '?') {
          url_.start_query();
          state = State::query;
        } else if (c == '#') {
          url_.start_fragment();
          state = State::fragment;
        } else if (c != kEof) {
          url_.clear_query();
          shorten_path();
          state = State::path;
          advance = false;
        }
      }
      break;

    case State::relative_slash:
      if (special() && (c == '/' || c == '\\')) {
        state = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        url_.begin_authority();
        state = State::authority;
        buffer_start_ = p + 1;
      } else {
        url_.copy_authority(*base_);
        state = State::path;
        advance = false;
      }
      break;

    case State::special_authority_slashes:
      state = State::special_authority_ignore_slashes;
      if (c == '/' && at(p + 1) == '/') {
        ++p;
      } else {
        advance = false;
      }
      break;

    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        url_.begin_authority();
        state = State::authority;
        buffer_start_ = p;
        advance = false;
      }
      break;

    case State::authority:
      if (c != '@' && !ends_authority(c)) {
        // Most authorities are a host alone: a run that holds nothing at which the host state
        // would stop either is the host, so it is not read twice.
        const std::size_t end = scan(p, kEndsAuthority | kEndsHost);
        if (ends_authority(at(end))) {
          url_.end_userinfo(password_token_seen_);
          if (!host(in_.substr(buffer_start_, end - buffer_start_),
                    special() ? HostKind::special : HostKind::opaque)) {
            return false;
          }
          p = end;
          state = State::path_start;
          advance = false;
          break;
        }
        skip_run(p, kEndsAuthority);
        break;
      }
      if (c == '@') {
        // Everything before the last "@" is user information; earlier "@"s become "%40". The
        // user name comes first, then the password after the first ":".
        std::string& href = url_.href;
        if (at_sign_seen_) href.append("%40");
        at_sign_seen_ = true;
        for (std::size_t i = buffer_start_; i < p; ++i) {
          const auto b = static_cast<unsigned char>(in_[i]);
          if (b == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            url_.username_end = href.size();
            href.push_back(':');
          } else if (in_encode_set(b, EncodeSet::userinfo)) {
            append_percent_encoded_byte(href, b);
          } else {
            href.push_back(static_cast<char>(b));
          }
        }
        buffer_start_ = p + 1;
      } else if (ends_authority(c)) {
        if (at_sign_seen_ && buffer_start_ == p) return fail("missing host");
        url_.end_userinfo(password_token_seen_);
        p = buffer_start_;
        state = State::host;
        advance = false;
      }
      break;

    case State::host:
      if (c != ':' && c != '[' && c != ']' && !ends_authority(c)) {
        skip_run(p, kEndsHost);
        break;
      }
      if (c == ':' && !inside_brackets_) {
        if (buffer_start_ == p) return fail("missing host");
        if (!host(in_.substr(buffer_start_, p - buffer_start_),
                  special() ? HostKind::special : HostKind::opaque)) {
          return false;
        }
        state = State::port;
        buffer_start_ = p + 1;
      } else if (ends_authority(c)) {
        if (special() && buffer_start_ == p) return fail("missing host");
        if (!host(in_.substr(buffer_start_, p - buffer_start_),
                  special() ? HostKind::special : HostKind::opaque)) {
          return false;
        }
        state = State::path_start;
        advance = false;
      } else if (c == '[') {
        inside_brackets_ = true;
      } else if (c == ']') {
        inside_brackets_ = false;
      }
      break;

    case State::port:
      if (is_digit(c)) {
        skip_run(p, kEndsPort);
        break;
      }
      if (ends_authority(c)) {
        if (buffer_start_ != p) {
          std::uint32_t value = 0;
          for (std::size_t i = buffer_start_; i < p; ++i) {
            value = value * 10U + static_cast<std::uint32_t>(in_[i] - '0');
            if (value > 65535) return fail("invalid port: out of range");
          }
          const auto port = static_cast<std::uint16_t>(value);
          url_.set_port(default_port(url_.kind) == port ? std::nullopt : std::optional(port));
        }
        state = State::path_start;
        advance = false;
        break;
      }
      return fail("invalid port");

    case State::file:
      // A file URL always has a host, empty unless it comes from the base or the input.
      url_.take_scheme("file");
      url_.begin_authority();
      if (c == '/' || c == '\\') {
        state = State::file_slash;
      } else if (base_is_file()) {
        url_.href.append(base_->host);
        url_.host_end = url_.href.size();
        url_.copy_path_and_query(*base_);
        if (c == '?') {
          url_.start_query();
          state = State::query;
        } else if (c == '#') {
          url_.start_fragment();
          state = State::fragment;
        } else if (c != kEof) {
          url_.clear_query();
          if (!starts_with_windows_drive_letter(in_.substr(p))) {
            shorten_path();
          } else {
            url_.href.resize(url_.path_start);
          }
          state = State::path;
          advance = false;
        }
      } else {
        state = State::path;
        advance = false;
      }
      break;

    case State::file_slash:
      if (c == '/' || c == '\\') {
        state = State::file_host;
        buffer_start_ = p + 1;
      } else {
        if (base_is_file()) {
          url_.href.append(base_->host);
          url_.host_end = url_.href.size();
          const std::string_view first = first_segment(base_->path);
          if (!starts_with_windows_drive_letter(in_.substr(p)) &&
              is_normalized_windows_drive_letter(first)) {
            url_.begin_path();
            url_.href.push_back('/');
            url_.href.append(first);
          }
        }
        state = State::path;
        advance = false;
      }
      break;

    case State::file_host:
      if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
        advance = false;
        const std::string_view text = in_.substr(buffer_start_, p - buffer_start_);
        if (is_windows_drive_letter(text)) {
          // A drive letter, not a host: it becomes the first path segment.
          open_segment();
          url_.href.append(text);
          state = State::path;
        } else {
          if (!text.empty()) {
            if (!host(text, HostKind::special)) return false;
            if (std::string_view(url_.href).substr(url_.host_start) == "localhost") {
              url_.href.resize(url_.host_start);
              url_.host_end = url_.host_start;
            }
          }
          state = State::path_start;
        }
      }
      break;

    case State::path_start:
      if (special()) {
        state = State::path;
        if (c != '/' && c != '\\') advance = false;
      } else if (c == '?') {
        url_.start_query();
        state = State::query;
      } else if (c == '#') {
        url_.start_fragment();
        state = State::fragment;
      } else if (c != kEof) {
        state = State::path;
        if (c != '/') advance = false;
      }
      break;

    case State::path:
      if (c == kEof || c == '/' || (c == '\\' && special()) || c == '?' || c == '#') {
        end_segment(c);
        if (c == '?') {
          url_.start_query();
          state = State::query;
        } else if (c == '#') {
          url_.start_fragment();
          state = State::fragment;
        }
      } else {
        open_segment();
        p = copy_run(p, kEndsPath, kEncodePath);
        advance = false;
      }
      break;

    case State::opaque_path:
      if (c == '?') {
        url_.start_query();
        state = State::query;
      } else if (c == '#') {
        url_.start_fragment();
        state = State::fragment;
      } else if (c == ' ') {
        // A space just before the query or fragment is encoded, so that it cannot end up
        // trailing the serialization.
        const int next = at(p + 1);
        url_.href.append(next == '?' || next == '#' ? "%20" : " ");
      } else if (c != kEof) {
        p = copy_run(p, kEndsOpaque, kEncodeOpaque);
        advance = false;
      }
      break;

    case State::query:
      if (c == '#') {
        url_.start_fragment();
        state = State::fragment;
      } else if (c != kEof) {
        p = copy_run(p, kEndsQuery, special() ? kEncodeSpecialQuery : kEncodeQuery);
        advance = false;
      }
      break;

    case State::fragment:
      if (c != kEof) {
        p = copy_run(p, 0, kEncodeFragment);
        advance = false;
      }
      break;
  }
  return true;
}

}  // namespace

std::expected<Url, ParseError> parse_by_states(std::string_view input, const Url* base) {
  std::string storage;
  const std::string_view text = prepare_input(input, storage);
  return Parser(text, base).run();
}

std::expected<Url, ParseError> parse_url(std::string_view input, const Url* base) {
  // Most URLs are parsed from their own serialization, which one pass recognizes.
  if (base == nullptr) {
    if (auto url = parse_serialized(input)) return std::move(*url);
  }
  return parse_by_states(input, base);
}

}  // namespace trellis::url
