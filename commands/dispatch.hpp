#pragma once
// The handler of page commands that are not the toolkit's own.

#include "platform/ipc/invocation.hpp"

namespace brindell {

// Runs one of the program's commands and returns true, or declines the
// invocation and returns false for any other name.
bool dispatch_command(trellis::CommandInvocation invocation);

}  // namespace brindell
