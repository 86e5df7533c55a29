#include "links/second_instance.hpp"

#include "links/link_intake.hpp"
#include "platform/core/thread.hpp"
#include "platform/core/window.hpp"
#include "platform/services/deep_link/deep_link.hpp"

namespace brindell {

namespace {

// Compared byte for byte: letter case counts and nothing is trimmed.
constexpr std::string_view kLinkPrefix = "brindell://";

}  // namespace

void on_second_instance(const trellis::ApplicationHandle& app, std::vector<std::string> arguments,
                        std::string) {
  // The service's notification reaches handle_link before the scan below.
  if (auto links = trellis::get_managed_state<trellis::DeepLinkService>(app)) {
    links->accept_link_arguments(arguments);
  }
  for (const std::string& argument : arguments) {
    if (argument.starts_with(kLinkPrefix)) {
      handle_link(app, argument);
      return;
    }
  }
  auto thread = trellis::spawn_thread(
      [thread_app = trellis::clone_application_handle(app)]() mutable { post_show_widget(std::move(thread_app)); });
  // Without a thread to be had, the task is posted from here instead; on the
  // main thread it then runs at once.
  if (!thread) post_show_widget(trellis::clone_application_handle(app));
}

void post_show_widget(trellis::ApplicationHandle app) {
  (void)trellis::post_to_main_thread(
      app, [task_app = trellis::clone_application_handle(app)]() mutable { show_widget(std::move(task_app)); });
}

void show_widget(trellis::ApplicationHandle app) {
  if (const auto widget = trellis::find_window(app, "widget")) (void)trellis::show_window(*widget);
}

}  // namespace brindell
