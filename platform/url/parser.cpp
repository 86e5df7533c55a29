// The standard's basic URL parser: a state machine over the prepared input, filling in a
// UrlRecord that is serialized at the end.

#include <cstddef>
#include <cstdint>

#include "platform/url/host.hpp"
#include "platform/url/input.hpp"
#include "platform/url/path.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/record.hpp"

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

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_scheme_byte(int c) {
  return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

class Parser {
 public:
  Parser(std::string_view input, const Url* base) : in_(input), n_(input.size()) {
    if (base != nullptr) base_ = UrlBuilder::view(*base);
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

  void copy_base_authority() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.has_host = base_->has_host;
    url_.host = base_->host;
    url_.port = base_->port;
  }
  void copy_base_path_and_query() {
    url_.path = base_->path;
    url_.has_query = base_->has_query;
    url_.query = base_->query;
  }
  void start_query() {
    url_.has_query = true;
    url_.query.clear();
  }
  void start_fragment() {
    url_.has_fragment = true;
    url_.fragment.clear();
  }
  void shorten_path() { shorten(url_.path, url_.kind); }

  // One step of the state machine at p; false when the input is no URL (reason in error_).
  // Inlined into the loop of run(), its only caller: a call for every step costs much.
  [[gnu::always_inline]] inline bool step(State& state, std::size_t& p, bool& advance);
  void end_segment(int c);
  bool fail(const char* reason) {
    error_ = ParseError{reason};
    return false;
  }
  bool host(std::string_view text, HostKind kind) {
    auto r = parse_host(text, kind, url_.host);
    if (!r) {
      error_ = std::move(r.error());
      return false;
    }
    url_.has_host = true;
    return true;
  }
  // The end of the run of bytes from p on that stop() does not match.
  template <typename Stop>
  std::size_t scan(std::size_t p, Stop stop) const {
    while (p < n_ && !stop(static_cast<unsigned char>(in_[p]))) ++p;
    return p;
  }
  // Leaves p on the last byte of that run, so that the loop's advance lands on the byte that
  // ends it: a run of plain bytes is skipped in one step.
  template <typename Stop>
  void skip_run(std::size_t& p, Stop stop) const {
    p = scan(p, stop) - 1;
  }
  [[nodiscard]] auto authority_stop() const {
    return [sp = special()](unsigned char b) {
      return b == '@' || b == '/' || b == '?' || b == '#' || (b == '\\' && sp);
    };
  }
  [[nodiscard]] auto host_stop() const {
    return [sp = special()](unsigned char b) {
      return b == ':' || b == '[' || b == ']' || b == '/' || b == '?' || b == '#' ||
             (b == '\\' && sp);
    };
  }
  [[nodiscard]] auto path_stop() const {
    return [sp = special()](unsigned char b) {
      return b == '/' || b == '?' || b == '#' || (b == '\\' && sp);
    };
  }

  std::string_view in_;
  std::size_t n_;
  std::optional<BaseView> base_;
  UrlRecord url_;
  // Where the text of the authority, host, port or file-host state began in the input.
  std::size_t buffer_start_ = 0;
  // The start of the path segment being written (its "/"), when one is open.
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
  return UrlBuilder::build(url_);
}

// Ends the open path segment (opening an empty one when none is) at c, which is EOF, "/", "?",
// "#" or, in a special URL, "\": dot segments are resolved and a drive letter is normalized.
void Parser::end_segment(int c) {
  if (!segment_start_) {
    segment_start_ = url_.path.size();
    url_.path.push_back('/');
  }
  const std::size_t start = *segment_start_;
  segment_start_.reset();
  const std::string_view segment = std::string_view(url_.path).substr(start + 1);
  const bool slash = c == '/' || (c == '\\' && special());
  if (is_double_dot_segment(segment)) {
    url_.path.resize(start);
    shorten_path();
    if (!slash) url_.path.push_back('/');
  } else if (is_single_dot_segment(segment)) {
    url_.path.resize(start);
    if (!slash) url_.path.push_back('/');
  } else if (is_file() && start == 0 && is_windows_drive_letter(segment)) {
    url_.path[start + 2] = ':';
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
        skip_run(p, [](unsigned char b) { return !is_scheme_byte(b); });
        break;
      }
      if (c == ':') {
        url_.scheme.resize(p);
        for (std::size_t i = 0; i < p; ++i) url_.scheme[i] = ascii_lower(in_[i]);
        url_.kind = scheme_kind(url_.scheme);
        if (is_file()) {
          state = State::file;
        } else if (special() && base_ && base_->scheme == url_.scheme) {
          state = State::special_relative_or_authority;
        } else if (special()) {
          state = State::special_authority_slashes;
        } else if (at(p + 1) == '/') {
          state = State::path_or_authority;
          ++p;
        } else {
          url_.opaque_path = true;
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
        url_.scheme = base_->scheme;
        url_.kind = base_->kind;
        url_.opaque_path = true;
        copy_base_path_and_query();
        start_fragment();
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
        state = State::authority;
        buffer_start_ = p + 1;
      } else {
        state = State::path;
        advance = false;
      }
      break;

    case State::relative:
      url_.scheme = base_->scheme;
      url_.kind = base_->kind;
      if (c == '/' || (c == '\\' && special())) {
        state = State::relative_slash;
      } else {
        copy_base_authority();
        copy_base_path_and_query();
        if (c == '?') {
          start_query();
          state = State::query;
        } else if (c == '#') {
          start_fragment();
          state = State::fragment;
        } else if (c != kEof) {
          url_.has_query = false;
          url_.query.clear();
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
        state = State::authority;
        buffer_start_ = p + 1;
      } else {
        copy_base_authority();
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
        state = State::authority;
        buffer_start_ = p;
        advance = false;
      }
      break;

    case State::authority:
      if (c != '@' && !ends_authority(c)) {
        skip_run(p, authority_stop());
        break;
      }
      if (c == '@') {
        // Everything before the last "@" is user information; earlier "@"s become "%40".
        if (at_sign_seen_) {
          (password_token_seen_ ? url_.password : url_.username).append("%40");
        }
        at_sign_seen_ = true;
        for (std::size_t i = buffer_start_; i < p; ++i) {
          const auto b = static_cast<unsigned char>(in_[i]);
          if (b == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          std::string& target = password_token_seen_ ? url_.password : url_.username;
          if (in_encode_set(b, EncodeSet::userinfo)) {
            append_percent_encoded_byte(target, b);
          } else {
            target.push_back(static_cast<char>(b));
          }
        }
        buffer_start_ = p + 1;
      } else if (ends_authority(c)) {
        if (at_sign_seen_ && buffer_start_ == p) return fail("missing host");
        p = buffer_start_;
        state = State::host;
        advance = false;
      }
      break;

    case State::host:
      if (c != ':' && c != '[' && c != ']' && !ends_authority(c)) {
        skip_run(p, host_stop());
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
        skip_run(p, [](unsigned char b) { return !is_digit(b); });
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
          url_.port = default_port(url_.kind) == port ? std::nullopt : std::optional(port);
        }
        state = State::path_start;
        advance = false;
        break;
      }
      return fail("invalid port");

    case State::file:
      url_.scheme = "file";
      url_.kind = SchemeKind::file;
      url_.has_host = true;
      url_.host.clear();
      if (c == '/' || c == '\\') {
        state = State::file_slash;
      } else if (base_is_file()) {
        url_.host = base_->host;
        copy_base_path_and_query();
        if (c == '?') {
          start_query();
          state = State::query;
        } else if (c == '#') {
          start_fragment();
          state = State::fragment;
        } else if (c != kEof) {
          url_.has_query = false;
          url_.query.clear();
          if (!starts_with_windows_drive_letter(in_.substr(p))) {
            shorten_path();
          } else {
            url_.path.clear();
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
          url_.host = base_->host;
          const std::string_view first = first_segment(base_->path);
          if (!starts_with_windows_drive_letter(in_.substr(p)) &&
              is_normalized_windows_drive_letter(first)) {
            url_.path.push_back('/');
            url_.path.append(first);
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
          segment_start_ = url_.path.size();
          url_.path.push_back('/');
          url_.path.append(text);
          state = State::path;
        } else {
          if (!text.empty()) {
            if (!host(text, HostKind::special)) return false;
            if (url_.host == "localhost") url_.host.clear();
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
        start_query();
        state = State::query;
      } else if (c == '#') {
        start_fragment();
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
          start_query();
          state = State::query;
        } else if (c == '#') {
          start_fragment();
          state = State::fragment;
        }
      } else {
        if (!segment_start_) {
          segment_start_ = url_.path.size();
          url_.path.push_back('/');
        }
        const std::size_t end = scan(p, path_stop());
        append_percent_encoded(url_.path, in_.substr(p, end - p), EncodeSet::path);
        p = end;
        advance = false;
      }
      break;

    case State::opaque_path:
      if (c == '?') {
        start_query();
        state = State::query;
      } else if (c == '#') {
        start_fragment();
        state = State::fragment;
      } else if (c == ' ') {
        // A space just before the query or fragment is encoded, so that it cannot end up
        // trailing the serialization.
        const int next = at(p + 1);
        url_.path.append(next == '?' || next == '#' ? "%20" : " ");
      } else if (c != kEof) {
        const std::size_t end =
            scan(p, [](unsigned char b) { return b == '?' || b == '#' || b == ' '; });
        append_percent_encoded(url_.path, in_.substr(p, end - p), EncodeSet::c0_control);
        p = end;
        advance = false;
      }
      break;

    case State::query:
      if (c == '#') {
        start_fragment();
        state = State::fragment;
      } else if (c != kEof) {
        // The query runs up to the next "#"; encode it in one go.
        std::size_t end = in_.find('#', p);
        if (end == std::string_view::npos) end = n_;
        append_percent_encoded(url_.query, in_.substr(p, end - p),
                               special() ? EncodeSet::special_query : EncodeSet::query);
        p = end;
        advance = false;
      }
      break;

    case State::fragment:
      if (c != kEof) {
        append_percent_encoded(url_.fragment, in_.substr(p), EncodeSet::fragment);
        p = n_;
        advance = false;
      }
      break;
  }
  return true;
}

}  // namespace

std::expected<Url, ParseError> parse_url(std::string_view input, const Url* base) {
  std::string storage;
  const std::string_view text = prepare_input(input, storage);
  return Parser(text, base).run();
}

}  // namespace trellis::url
