#include "platform/acl/url_pattern.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/acl/wildcard.hpp"
#include "platform/lib/ascii.hpp"

namespace trellis::acl {

// The subset names no user name or password, so both always match, as the
// standard's "*" for them does.
struct UrlPattern::Compiled {
  std::string text;
  Wildcard protocol;
  Wildcard hostname;
  Wildcard port;
  Wildcard pathname;
  Wildcard search;
  Wildcard hash;
};

UrlPattern::UrlPattern(std::shared_ptr<const Compiled> compiled)
    : compiled_(std::move(compiled)) {}

const std::string& UrlPattern::text() const { return compiled_->text; }

bool UrlPattern::matches(const UrlComponents& url) const {
  const Compiled& p = *compiled_;
  return wildcard_matches(p.protocol, url.protocol) && wildcard_matches(p.hostname, url.hostname) &&
         wildcard_matches(p.port, url.port) && wildcard_matches(p.pathname, url.pathname) &&
         wildcard_matches(p.search, url.search) && wildcard_matches(p.hash, url.hash);
}

namespace {

using Invalid = std::unexpected<Error>;

Invalid invalid(std::string_view text, std::string_view reason) {
  return Invalid(Error{"invalid URL pattern \"" + std::string(text) + "\": " + std::string(reason)});
}

Wildcard any_run() {
  Wildcard tokens;
  append_any_run(tokens);
  return tokens;
}

Wildcard exactly(std::string_view value) {
  Wildcard tokens;
  append_literal(tokens, value);
  return tokens;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{{"ftp", 21},
                                                        {"file", std::nullopt},
                                                        {"http", 80},
                                                        {"https", 443},
                                                        {"ws", 80},
                                                        {"wss", 443}}};

const SpecialScheme* special_scheme(std::string_view scheme) {
  for (const auto& special : kSpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

// Syntax of the standard that the subset leaves out, wherever it appears.
std::optional<std::string_view> unsupported_syntax(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) return "control characters and spaces are not allowed";
    if (c == '(' || c == ')') return "regular-expression groups are not supported";
    if (c == '{' || c == '}') return "groups in braces are not supported";
    if (c == '\\') return "escapes are not supported";
    if (c == '+' || (c == '?' && i > 0 && text[i - 1] == '*')) {
      return "modifiers are not supported";
    }
  }
  return std::nullopt;
}

// A character of text that the subset does not allow in the tail components,
// with the reason.
std::optional<std::string_view> unsupported_in_tail(std::string_view component) {
  if (component.find(':') != std::string_view::npos) return "named groups are not supported";
  if (component.find('?') != std::string_view::npos) return "modifiers are not supported";
  return std::nullopt;
}

enum class EncodeSet : std::uint8_t { path, query, special_query, fragment };

bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x21 || c >= 0x7F || c == '"' || c == '<' || c == '>') return true;
  switch (set) {
    case EncodeSet::path:
      return c == '#' || c == '?' || c == '`' || c == '{' || c == '}';
    case EncodeSet::query:
      return c == '#';
    case EncodeSet::special_query:
      return c == '#' || c == '\'';
    case EncodeSet::fragment:
      return c == '`';
  }
  return false;
}

// Literal text with "*" as any run, percent-encoded as the URL parser
// encodes that component, so that it compares with parsed URLs.
Wildcard compile_tail(std::string_view component, EncodeSet set) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  Wildcard tokens;
  std::string literal;
  for (const char c : component) {
    if (c == '*') {
      append_literal(tokens, literal);
      literal.clear();
      append_any_run(tokens);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (needs_encoding(byte, set)) {
      literal += '%';
      literal += kHex[byte >> 4U];
      literal += kHex[byte & 0x0FU];
    } else {
      literal += c;
    }
  }
  append_literal(tokens, literal);
  return tokens;
}

bool has_dot_segment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

// Whether the last label reads as a number, which makes the URL parser take
// the host as an IPv4 address.
bool ends_in_number(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  const std::size_t dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  if (last.starts_with("0x") || last.starts_with("0X")) {
    for (const char c : last.substr(2)) {
      if (!is_ascii_hex(c)) return false;
    }
    return true;
  }
  for (const char c : last) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

bool is_dotted_decimal(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    const std::size_t end = std::min(host.find('.', start), host.size());
    const std::string_view part = host.substr(start, end - start);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    int value = 0;
    for (const char c : part) {
      if (!is_ascii_digit(c)) return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    start = end + 1;
  }
  return parts == 4;
}

// Hosts of special schemes are case-insensitive and the URL parser lower-cases
// them; other schemes' hosts keep their case.
enum class HostCase { fold, keep };

Result<Wildcard> compile_hostname(std::string_view text, std::string_view host, HostCase host_case) {
  const bool wildcard = host.starts_with("*.");
  if (wildcard) host.remove_prefix(2);
  if (host.find('*') != std::string_view::npos) {
    return invalid(text, "a hostname wildcard is supported only as a leading \"*.\"");
  }
  if (wildcard && host.empty()) return invalid(text, "\"*.\" must be followed by a domain");
  std::string canonical;
  for (const char c : host) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return invalid(text, "the hostname must be written in its ASCII form");
    }
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '-' && c != '.' && c != '_') {
      return invalid(text, "the hostname holds a character that no host name has");
    }
    canonical += host_case == HostCase::fold ? to_ascii_lower(c) : c;
  }
  if (ends_in_number(canonical)) {
    if (wildcard) return invalid(text, "a wildcard hostname cannot end in a number");
    if (!is_dotted_decimal(canonical)) {
      return invalid(text, "an IPv4 address must be written as four decimal numbers");
    }
  }
  if (!wildcard) return exactly(canonical);
  Wildcard tokens = any_run();
  append_literal(tokens, "." + canonical);
  return tokens;
}

Result<Wildcard> compile_port(std::string_view text, std::optional<std::string_view> port,
                              const SpecialScheme* special) {
  if (!port || port->empty()) return exactly("");
  if (*port == "*") return any_run();
  if (port->size() > 5) return invalid(text, "the port is out of range");
  unsigned value = 0;
  for (const char c : *port) {
    if (!is_ascii_digit(c)) return invalid(text, "the port must be a number or \"*\"");
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return invalid(text, "the port is out of range");
  if (special != nullptr && special->default_port == value) return exactly("");
  return exactly(std::to_string(value));
}

}  // namespace

Result<UrlPattern> parse_url_pattern(std::string_view text) {
  if (const auto reason = unsupported_syntax(text)) return invalid(text, *reason);

  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos) {
    return invalid(text, "it must begin with a protocol followed by \"://\"");
  }
  const std::string_view protocol_text = text.substr(0, separator);
  if (protocol_text.empty() || !is_ascii_alpha(protocol_text[0])) {
    return invalid(text, "the protocol must be a literal scheme");
  }
  std::string protocol;
  for (const char c : protocol_text) {
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '-' && c != '.') {
      return invalid(text, "the protocol must be a literal scheme");
    }
    protocol += to_ascii_lower(c);
  }
  const SpecialScheme* special = special_scheme(protocol);

  const std::string_view rest = text.substr(separator + 3);
  const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, authority_end);
  if (authority.find('@') != std::string_view::npos) {
    return invalid(text, "user names and passwords are not supported");
  }
  if (authority.starts_with('[')) return invalid(text, "IPv6 hosts are not supported");
  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  std::optional<std::string_view> port;
  if (colon != std::string_view::npos) port = authority.substr(colon + 1);

  std::string_view tail = rest.substr(authority_end);
  std::optional<std::string_view> path;
  std::optional<std::string_view> search;
  std::optional<std::string_view> hash;
  if (const std::size_t mark = tail.find('#'); mark != std::string_view::npos) {
    hash = tail.substr(mark + 1);
    tail = tail.substr(0, mark);
  }
  if (const std::size_t mark = tail.find('?'); mark != std::string_view::npos) {
    search = tail.substr(mark + 1);
    tail = tail.substr(0, mark);
  }
  if (!tail.empty()) path = tail;

  for (const auto& component : {path, search, hash}) {
    if (!component) continue;
    if (const auto reason = unsupported_in_tail(*component)) return invalid(text, *reason);
  }
  if (path && has_dot_segment(*path)) return invalid(text, "dot segments are not supported");

  auto hostname = compile_hostname(text, host, special != nullptr ? HostCase::fold : HostCase::keep);
  if (!hostname) return std::unexpected(std::move(hostname.error()));
  auto port_tokens = compile_port(text, port, special);
  if (!port_tokens) return std::unexpected(std::move(port_tokens.error()));

  auto compiled = std::make_shared<UrlPattern::Compiled>();
  compiled->text = std::string(text);
  compiled->protocol = exactly(protocol);
  compiled->hostname = std::move(*hostname);
  compiled->port = std::move(*port_tokens);
  // Omitted, empty and root paths and omitted or empty search and hash match anything.
  compiled->pathname =
      !path || *path == "/" ? any_run() : compile_tail(*path, EncodeSet::path);
  compiled->search =
      !search || search->empty()
          ? any_run()
          : compile_tail(*search, special != nullptr ? EncodeSet::special_query : EncodeSet::query);
  compiled->hash = !hash || hash->empty() ? any_run() : compile_tail(*hash, EncodeSet::fragment);
  return UrlPattern(std::move(compiled));
}

}  // namespace trellis::acl
