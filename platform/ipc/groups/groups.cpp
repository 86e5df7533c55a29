// The table of the operation groups that the toolkit serves to pages.

#include <array>

#include "platform/ipc/groups/event/event_group.hpp"
#include "platform/ipc/groups/webview/webview_group.hpp"
#include "platform/ipc/groups/window/window_group.hpp"
#include "platform/ipc/operation_group.hpp"

namespace trellis {

std::span<const OperationGroup> page_operation_groups() {
  static const std::array<OperationGroup, 3> groups{{
      {"event", event_operations()},
      {"webview", webview_operations()},
      {"window", window_operations()},
  }};
  return groups;
}

}  // namespace trellis
