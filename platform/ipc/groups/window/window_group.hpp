#pragma once
// The window group's operations that pages call as "plugin:window|OPERATION".

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> window_operations();

}  // namespace trellis
