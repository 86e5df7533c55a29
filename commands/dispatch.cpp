#include "commands/dispatch.hpp"

namespace brindell {

// The commands come with the web-app step; until then every name is declined.
bool dispatch_command(trellis::CommandInvocation invocation) {
  trellis::decline_command(std::move(invocation));
  return false;
}

}  // namespace brindell
