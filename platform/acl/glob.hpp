#pragma once
// Label globs: "*" matches any run of characters, "?" one character, "[...]"
// one character of a class ("[!...]" or "[^...]" outside it, "a-z" a range),
// "\" makes the next character literal. A glob matches a whole label, case-sensitively.

#include <memory>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::acl {

class GlobPattern {
 public:
  // The text the pattern was compiled from.
  [[nodiscard]] const std::string& text() const;

  [[nodiscard]] bool matches(std::string_view label) const;

 private:
  struct Compiled;
  explicit GlobPattern(std::shared_ptr<const Compiled> compiled);
  friend Result<GlobPattern> compile_glob_pattern(std::string_view text);

  // Shared, so that copying a grant entry out of the tables is cheap.
  std::shared_ptr<const Compiled> compiled_;
};

// Compiles text, or tells what is malformed in it.
[[nodiscard]] Result<GlobPattern> compile_glob_pattern(std::string_view text);

}  // namespace trellis::acl
