#pragma once
// The page side of the event channel: "plugin:event|listen", "unlisten",
// "emit" and "emit_to". Their argument and answer shapes are written down in
// platform/page/operations.md, which the page scripts follow.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> event_operations();

}  // namespace trellis
