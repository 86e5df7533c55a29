/*
 * Takes the sign-in token out of a link and brings up the widget window on its sign-in page.
 * open_widget_sign_in extracts the token, logs the link's beginning, then looks for the window,
 * navigates it by script and shows it. The logged beginning is cut before the first "?", which
 * keeps the query out of the log. The token check admits only letters, digits, "-" and "_", so
 * sign_in_script can place the token in the address without escaping.
 */
#include "links/sign_in.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "links/link_log.hpp"
#include "platform/core/window.hpp"
#include "platform/lib/json.hpp"
#include "platform/lib/utf8.hpp"

namespace brindell {

namespace {

constexpr std::string_view kSchemePrefix = "brindell://";
constexpr std::string_view kPath = "auth";
constexpr std::string_view kTokenKey = "th=";
// Inclusive: 199 characters pass, 200 are refused.
constexpr std::size_t kMaxToken = 199;
constexpr std::size_t kLoggedCharacters = 24;

// The characters with the Unicode White_Space property, in UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace{
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// A white-space character takes one to three bytes here, so each round removes a whole matching
// sequence, and the loops end when none matches.
std::string_view trim_white_space(std::string_view text) {
  const auto leading = [&] {
    return std::ranges::find_if(kWhiteSpace, [&](std::string_view space) { return text.starts_with(space); });
  };
  for (auto it = leading(); it != kWhiteSpace.end(); it = leading()) text.remove_prefix(it->size());
  const auto trailing = [&] {
    return std::ranges::find_if(kWhiteSpace, [&](std::string_view space) { return text.ends_with(space); });
  };
  for (auto it = trailing(); it != kWhiteSpace.end(); it = trailing()) text.remove_suffix(it->size());
  return text;
}

bool is_token_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The first part of `query` that begins with "th=", split at "&".
std::optional<std::string_view> token_part(std::string_view query) {
  // For "a=1&th=x" the first round looks at "a=1" and drops four bytes, the second returns "th=x".
  // An empty "th=" also counts as the first match, so a later one is not tried.
  while (true) {
    const auto end = query.find('&');
    const std::string_view part = query.substr(0, end);
    if (part.starts_with(kTokenKey)) return part;
    if (end == std::string_view::npos) return std::nullopt;
    query.remove_prefix(end + 1);
  }
}

// At most `count` characters from the start of `text`.
std::string_view first_characters(std::string_view text, std::size_t count) {
  // Advances by whole sequences so that the cut does not split a character; the result may
  // therefore hold more bytes than `count`.
  std::size_t length = 0;
  for (std::size_t taken = 0; taken < count && length < text.size(); ++taken) {
    length += trellis::first_utf8_sequence(text.substr(length)).length;
  }
  return text.substr(0, length);
}

}  // namespace

std::optional<std::string> extract_sign_in_token(std::string_view link) {
  std::string_view text = trim_white_space(link);
  while (text.starts_with('"')) text.remove_prefix(1);
  while (text.ends_with('"')) text.remove_suffix(1);
  if (!text.starts_with(kSchemePrefix)) return std::nullopt;
  const std::string_view rest = text.substr(kSchemePrefix.size());
  // When nothing but slashes follows the scheme, the search gives npos; std::min clamps it to the
  // size, as substr throws for a position past the end. Only the beginning of the path is
  // compared.
  if (!rest.substr(std::min(rest.find_first_not_of('/'), rest.size())).starts_with(kPath)) {
    return std::nullopt;
  }
  const auto question = rest.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  const auto part = token_part(rest.substr(question + 1));
  if (!part) return std::nullopt;
  std::string_view value = part->substr(kTokenKey.size());
  while (value.ends_with('/')) value.remove_suffix(1);
  // Both "th=abc//" and "th=abc#top" give "abc".
  value = value.substr(0, value.find('#'));
  if (value.empty() || value.size() > kMaxToken || !std::ranges::all_of(value, is_token_character)) {
    return std::nullopt;
  }
  return std::string(value);
}

std::string link_line(std::string_view link, bool has_token) {
  const std::string_view beginning = first_characters(link.substr(0, link.find('?')), kLoggedCharacters);
  return fmt::format("link {}\u2026 len={} token={}", beginning, link.size(), has_token ? "yes" : "no");
}

std::string sign_in_script(std::string_view token) {
  // JSON quoting turns the address into a string literal that the script can assign.
  return fmt::format("location.href = {}",
                     trellis::json_quote(fmt::format("/widget?token_hash={}&type=magiclink", token)));
}

void open_widget_sign_in(trellis::ApplicationHandle app, std::string link) {
  const auto token = extract_sign_in_token(link);
  append_links_log(app, link_line(link, token.has_value()));
  const auto widget = trellis::find_window(app, "widget");
  if (!widget) {
    append_links_log(app, "no widget window");
    return;
  }
  // Without a token the page is left as it is, but the window is still shown.
  if (token) {
    const bool accepted = trellis::evaluate_script(*widget, sign_in_script(*token)).has_value();
    append_links_log(app, fmt::format("widget sign-in page {}", accepted ? "opened" : "failed"));
  }
  (void)trellis::show_window(*widget);
}

}  // namespace brindell
