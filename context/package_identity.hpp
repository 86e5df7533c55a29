#pragma once
// Who the program is: name, version and the package texts.

#include "platform/core/context.hpp"

namespace brindell {

inline constexpr std::string_view kProductName = "Brindell";
inline constexpr std::string_view kVersionText = "0.1.6";
inline constexpr std::string_view kIdentifier = "com.brindell.desktop";

// The package identity, its version parsed from kVersionText. A version text
// that does not parse is a fault of the build and throws.
[[nodiscard]] trellis::PackageIdentity make_package_identity();

}  // namespace brindell
