#pragma once
// The platform's clean-up before exit: what the services undo before the
// process ends, so that a program started next (an installer's, say) finds
// nothing of this one in its way. It runs on every road out of the process.

#include <functional>

#include "platform/core/application.hpp"

namespace trellis {

using ExitCleanup = std::move_only_function<void()>;

// Registers `cleanup` to run before the process ends. A service that can also
// undo the same work in its shutdown makes both harmless to repeat.
void add_exit_cleanup(const ApplicationHandle& app, ExitCleanup cleanup);

// Runs what the services registered, each at most once, on the calling thread.
// Safe from any thread and any number of times; a call made while another runs
// waits for it, so no caller ends the process halfway through.
void clean_up_before_exit(const ApplicationHandle& app);

}  // namespace trellis
