#pragma once

// Semantic versions (Semantic Versioning 2.0.0): parsing, writing and order.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lib/error.hpp"

namespace trellis {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  // The dot-separated identifiers after "-" and after "+"; empty when absent.
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  // Precedence first (major, minor, patch, then pre-release, where a version
  // without one is greater); versions of equal precedence are then ordered by
  // their build metadata, none first, so that the order is total and only
  // identical versions compare equal.
  friend std::strong_ordering operator<=>(const Version& left, const Version& right);
  friend bool operator==(const Version&, const Version&) = default;
};

// The version `text` spells, exactly: no leading "v", no surrounding space.
[[nodiscard]] Result<Version> parse_version(std::string_view text);

// major.minor.patch, then "-" and the pre-release, then "+" and the build
// metadata, each only when present.
[[nodiscard]] std::string format_version(const Version& version);

}  // namespace trellis
