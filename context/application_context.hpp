#pragma once
// The built-in configuration record, built once at start-up.

#include <memory>

#include "platform/core/context.hpp"

namespace brindell {

// Builds the whole record from constants and the page assets handed in.
[[nodiscard]] trellis::ApplicationContext build_application_context(
    std::unique_ptr<trellis::EmbeddedAssets> assets);

}  // namespace brindell
