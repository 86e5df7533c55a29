#pragma once
// The matcher shared by label globs and URL pattern components: a sequence of
// literal runs, single characters, character classes and any-run wildcards,
// matched against the whole subject.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::acl {

struct WildcardToken {
  enum class Kind : std::uint8_t { literal, any_char, char_class, any_run };

  Kind kind = Kind::literal;
  std::string literal;          // for Kind::literal
  std::bitset<128> members;     // for Kind::char_class: ASCII members
  bool negated = false;         // for Kind::char_class
};

using Wildcard = std::vector<WildcardToken>;

[[nodiscard]] inline WildcardToken token_of(WildcardToken::Kind kind) {
  WildcardToken token;
  token.kind = kind;
  return token;
}

// Appends text as literal bytes, joining it to a literal token at the end.
void append_literal(Wildcard& tokens, std::string_view text);

// Appends an any-run wildcard; consecutive ones collapse into one.
void append_any_run(Wildcard& tokens);

// Whether the tokens match all of subject. Single characters and classes take
// one UTF-8 sequence, so a multi-byte character is never split.
[[nodiscard]] bool wildcard_matches(const Wildcard& tokens, std::string_view subject);

}  // namespace trellis::acl
