#pragma once
// "plugin:resources|close": releases a page's number for one of its
// resources (page_resources.hpp).

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> resources_operations();

}  // namespace trellis
