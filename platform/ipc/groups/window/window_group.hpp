#pragma once
// "plugin:window|...": the queries of a window's place, size, monitors, title
// and states, the maximize toggle and the start of a move with the pointer.
// Their argument and answer shapes are written down in
// platform/page/operations.md, which the page scripts follow.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> window_operations();

}  // namespace trellis
