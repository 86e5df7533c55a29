/*
 * Start-up runs in one straight line: the builder is assembled, the context is built on a thread
 * of its own, the two are combined into the application, and the event loop takes over. The
 * helpers that adjust the builder or the window-state settings take the value, change it and hand
 * it back, so ownership moves from step to step. A failure of the thread, the context or the build
 * ends the process in fatal, and no later step runs.
 */
#include "app/run_application.hpp"

#include <fmt/format.h>

#include "commands/dispatch.hpp"
#include "context/application_context.hpp"
#include "context/embedded_assets.hpp"
#include "links/second_instance.hpp"
#include "platform/core/process.hpp"
#include "platform/core/thread.hpp"
#include "platform/services/deep_link/deep_link.hpp"
#include "platform/services/single_instance/plugin.hpp"
#include "platform/services/updater/updater.hpp"
#include "shell/event_handlers.hpp"
#include "shell/setup.hpp"

namespace brindell {

namespace {

// Being noreturn, it lets run_application dereference a std::expected right after its check. The
// exit code is the one main uses for an escaped exception.
[[noreturn]] void fatal(const std::string& message) {
  trellis::write_to_stderr(message);
  trellis::end_process(101);
}

std::expected<trellis::ApplicationContext, trellis::AbnormalEnd> join_context_thread(
    trellis::JoinHandle<trellis::ApplicationContext>&& thread) {
  return trellis::join_thread(std::move(thread));
}

}  // namespace

trellis::WindowStateSettings make_window_state_settings() {
  trellis::WindowStateSettings settings;
  settings.flags = trellis::state_flags(trellis::StateFlag::position);
  return skip_widget_state_restore(std::move(settings));
}

trellis::WindowStateSettings skip_widget_state_restore(trellis::WindowStateSettings settings) {
  settings.skip_initial_restore.insert("widget");
  return settings;
}

trellis::ApplicationBuilder register_menu_event_handler(trellis::ApplicationBuilder builder) {
  builder.add_menu_event_handler(&handle_menu_event);
  return builder;
}

trellis::ApplicationBuilder register_setup(trellis::ApplicationBuilder builder) {
  builder.set_setup(&setup_application);
  return builder;
}

trellis::ApplicationBuilder register_window_event_handler(trellis::ApplicationBuilder builder) {
  builder.add_window_event_handler(&handle_window_event);
  return builder;
}

trellis::ApplicationBuilder assemble_application() {
  auto builder = trellis::create_application_builder();
  builder.set_command_handler(&dispatch_command);
  builder.register_plugin(trellis::init_single_instance(&on_second_instance));
  builder.register_plugin(trellis::init_link_handling());
  builder.register_plugin(trellis::init_window_state(make_window_state_settings()));
  builder.register_plugin(trellis::init_updater());
  builder = register_menu_event_handler(std::move(builder));
  builder = register_setup(std::move(builder));
  builder = register_window_event_handler(std::move(builder));
  return builder;
}

void run_application() { run_application(&build_application_context); }

void run_application(const ContextBuilder& build_context) {
  auto builder = assemble_application();

  // The lambda holds build_context by reference, which works because this function joins the
  // thread before it goes on. The assets are made on the calling thread and moved in; mutable is
  // needed so that they can be moved out again.
  auto thread = trellis::spawn_named_thread<trellis::ApplicationContext>(
      "brindell-context", kContextThreadStack,
      [assets = make_embedded_assets(), &build_context]() mutable {
        return build_context(std::move(assets));
      });
  // The size in the text is written by hand, so a change of kContextThreadStack (8 * 1024 * 1024 =
  // 8,388,608 bytes) has to be repeated here.
  if (!thread) fatal(fmt::format("unable to create thread with 8MiB stack: {}", thread.error().message));

  auto context = join_context_thread(std::move(*thread));
  if (!context) fatal("the generated application context failed during its creation");

  auto app = trellis::build_application(std::move(builder), std::move(*context));
  if (!app) fatal(fmt::format("error while building Brindell: {}", app.error().message));

  trellis::run_event_loop(std::move(*app));
}

void main_entry() { run_application(); }

}  // namespace brindell
