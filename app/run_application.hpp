#pragma once
// The program's entry and the fixed order in which it assembles the application.

#include <functional>
#include <memory>

#include "platform/core/application.hpp"
#include "platform/services/window_state/window_state.hpp"

namespace brindell {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

using ContextBuilder =
    std::function<trellis::ApplicationContext(std::unique_ptr<trellis::EmbeddedAssets>)>;

// The window-state settings record: positions only, "widget" not restored at creation.
[[nodiscard]] trellis::WindowStateSettings make_window_state_settings();
[[nodiscard]] trellis::WindowStateSettings skip_widget_state_restore(
    trellis::WindowStateSettings settings);

// Steps 1 to 7: the builder with the command handler, the four services and
// the three handlers, in that order.
[[nodiscard]] trellis::ApplicationBuilder assemble_application();

trellis::ApplicationBuilder register_menu_event_handler(trellis::ApplicationBuilder builder);
trellis::ApplicationBuilder register_setup(trellis::ApplicationBuilder builder);
trellis::ApplicationBuilder register_window_event_handler(trellis::ApplicationBuilder builder);

// Builds the context on its own 8 MiB thread, builds the application and runs
// the event loop. Never returns: the process ends in the loop, in the quit
// routine, in a service or with exit code 101 on a fatal start-up failure.
[[noreturn]] void run_application();
[[noreturn]] void run_application(const ContextBuilder& build_context);

// The executable's main function.
[[noreturn]] void main_entry();

}  // namespace brindell
