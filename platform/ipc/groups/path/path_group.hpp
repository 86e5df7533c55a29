#pragma once
// "plugin:path|...": the well-known directories, the program beside this one,
// and the pure path operations on Linux paths. Their argument and answer
// shapes are written down in platform/page/operations.md, which the page
// scripts follow.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> path_operations();

}  // namespace trellis
