#include "platform/acl/glob.hpp"

#include <cstddef>
#include <utility>

#include "platform/acl/wildcard.hpp"

namespace trellis::acl {

struct GlobPattern::Compiled {
  std::string text;
  Wildcard tokens;
};

GlobPattern::GlobPattern(std::shared_ptr<const Compiled> compiled)
    : compiled_(std::move(compiled)) {}

const std::string& GlobPattern::text() const { return compiled_->text; }

bool GlobPattern::matches(std::string_view label) const {
  return wildcard_matches(compiled_->tokens, label);
}

namespace {

Error malformed(std::string_view text, std::string_view reason) {
  return Error{"invalid glob pattern \"" + std::string(text) + "\": " + std::string(reason)};
}

// Parses the class that opens at text[open]; on success, returns the index
// just past its closing "]".
Result<std::size_t> parse_class(std::string_view text, std::size_t open, WildcardToken& token) {
  std::size_t i = open + 1;
  if (i < text.size() && (text[i] == '!' || text[i] == '^')) {
    token.negated = true;
    ++i;
  }
  bool first = true;
  while (i < text.size() && (first || text[i] != ']')) {
    first = false;
    auto low = static_cast<unsigned char>(text[i]);
    if (low == '\\') {
      if (++i == text.size()) break;
      low = static_cast<unsigned char>(text[i]);
    }
    unsigned char high = low;
    if (i + 2 < text.size() && text[i + 1] == '-' && text[i + 2] != ']') {
      i += 2;
      high = static_cast<unsigned char>(text[i]);
      if (high == '\\') {
        if (++i == text.size()) break;
        high = static_cast<unsigned char>(text[i]);
      }
    }
    if (low >= 128 || high >= 128) {
      return std::unexpected(malformed(text, "a character class may hold ASCII characters only"));
    }
    if (high < low) return std::unexpected(malformed(text, "a class range runs backwards"));
    for (unsigned c = low; c <= high; ++c) token.members.set(c);
    ++i;
  }
  if (i >= text.size()) return std::unexpected(malformed(text, "a character class is not closed"));
  return i + 1;
}

}  // namespace

Result<GlobPattern> compile_glob_pattern(std::string_view text) {
  auto compiled = std::make_shared<GlobPattern::Compiled>();
  compiled->text = std::string(text);
  Wildcard& tokens = compiled->tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '*') {
      append_any_run(tokens);
      ++i;
    } else if (c == '?') {
      tokens.push_back(token_of(WildcardToken::Kind::any_char));
      ++i;
    } else if (c == '[') {
      WildcardToken token = token_of(WildcardToken::Kind::char_class);
      auto next = parse_class(text, i, token);
      if (!next) return std::unexpected(std::move(next.error()));
      tokens.push_back(std::move(token));
      i = *next;
    } else if (c == '\\') {
      if (i + 1 == text.size()) {
        return std::unexpected(malformed(text, "it ends with an unfinished escape"));
      }
      append_literal(tokens, text.substr(i + 1, 1));
      i += 2;
    } else {
      append_literal(tokens, text.substr(i, 1));
      ++i;
    }
  }
  return GlobPattern(std::move(compiled));
}

}  // namespace trellis::acl
