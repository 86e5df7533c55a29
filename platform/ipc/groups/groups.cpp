// The table of the operation groups that the toolkit serves to pages.

#include <array>

#include "platform/ipc/groups/event/event_group.hpp"
#include "platform/ipc/operation_group.hpp"

namespace trellis {

std::span<const OperationGroup> page_operation_groups() {
  static const std::array<OperationGroup, 1> groups{{
      {"event", event_operations()},
  }};
  return groups;
}

}  // namespace trellis
