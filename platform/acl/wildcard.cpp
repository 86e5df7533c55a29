#include "platform/acl/wildcard.hpp"

#include <optional>

namespace trellis::acl {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The length of the UTF-8 sequence at i; a stray byte counts as one.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t expected = 1;
  if (lead >= 0xF0 && lead <= 0xF7) {
    expected = 4;
  } else if (lead >= 0xE0) {
    expected = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC0) {
    expected = 2;
  }
  std::size_t n = 1;
  while (n < expected && i + n < s.size() &&
         (static_cast<unsigned char>(s[i + n]) & 0xC0U) == 0x80U) {
    ++n;
  }
  return n;
}

// How many bytes a non-wildcard token consumes at i, or nothing on a mismatch.
std::optional<std::size_t> match_token(const WildcardToken& token, std::string_view s,
                                       std::size_t i) {
  switch (token.kind) {
    case WildcardToken::Kind::literal:
      if (s.substr(i).starts_with(token.literal)) return token.literal.size();
      return std::nullopt;
    case WildcardToken::Kind::any_char:
      if (i < s.size()) return sequence_length(s, i);
      return std::nullopt;
    case WildcardToken::Kind::char_class: {
      if (i >= s.size()) return std::nullopt;
      const auto byte = static_cast<unsigned char>(s[i]);
      const bool member = byte < 128 && token.members.test(byte);
      if (member != token.negated) return sequence_length(s, i);
      return std::nullopt;
    }
    case WildcardToken::Kind::any_run:
      break;
  }
  return std::nullopt;
}

}  // namespace

void append_literal(Wildcard& tokens, std::string_view text) {
  if (text.empty()) return;
  if (tokens.empty() || tokens.back().kind != WildcardToken::Kind::literal) {
    tokens.push_back(WildcardToken{});
  }
  tokens.back().literal.append(text);
}

void append_any_run(Wildcard& tokens) {
  if (!tokens.empty() && tokens.back().kind == WildcardToken::Kind::any_run) return;
  tokens.push_back(token_of(WildcardToken::Kind::any_run));
}

// Every non-wildcard token consumes a length fixed by where it starts, so
// taking the earliest match after each any-run and backtracking only to the
// latest any-run finds a match whenever one exists.
bool wildcard_matches(const Wildcard& tokens, std::string_view subject) {
  std::size_t t = 0;
  std::size_t i = 0;
  std::size_t run_token = npos;
  std::size_t run_end = 0;
  while (true) {
    if (t < tokens.size()) {
      if (tokens[t].kind == WildcardToken::Kind::any_run) {
        run_token = t++;
        run_end = i;
        continue;
      }
      if (const auto consumed = match_token(tokens[t], subject, i)) {
        i += *consumed;
        ++t;
        continue;
      }
    } else if (i == subject.size()) {
      return true;
    }
    if (run_token == npos) return false;
    if (t == tokens.size() && run_token + 1 == tokens.size()) return true;
    if (run_end >= subject.size()) return false;
    run_end += sequence_length(subject, run_end);
    i = run_end;
    t = run_token + 1;
  }
}

}  // namespace trellis::acl
