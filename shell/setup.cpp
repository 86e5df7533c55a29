#include "shell/setup.hpp"

#include <fmt/format.h>

#include "commands/base_url.hpp"
#include "links/link_intake.hpp"
#include "links/link_log.hpp"
#include "links/open_url.hpp"
#include "platform/core/exit_cleanup.hpp"
#include "platform/core/process.hpp"
#include "platform/core/window.hpp"
#include "platform/services/deep_link/deep_link.hpp"
#include "platform/services/window_state/window_state.hpp"
#include "platform/url/url.hpp"
#include "shell/hover_tracker.hpp"
#include "shell/tray.hpp"
#include "shell/update_start.hpp"
#include "shell/widget_window.hpp"

namespace brindell {

namespace {

void place_widget_by_default(const trellis::ApplicationHandle& app, const trellis::Window& widget) {
  auto monitor = trellis::get_primary_monitor(app);
  if (!monitor || !*monitor) return;
  if (auto position = default_widget_position(**monitor)) {
    (void)trellis::set_window_position(widget, *position);
  }
}

void wire_incoming_links(const trellis::ApplicationHandle& app) {
  auto links = trellis::get_managed_state<trellis::DeepLinkService>(app);
  if (!links) return;
  links->listen_for_links([listener_app = trellis::clone_application_handle(app)](
                              std::string_view payload) { forward_open_url(listener_app, payload); });
  (void)links->register_link_schemes();
  auto launch_links = links->get_launch_links();
  if (launch_links && *launch_links && !(*launch_links)->empty()) {
    handle_link(app, (*launch_links)->front());
  }
}

}  // namespace

trellis::Status setup_application(const trellis::ApplicationHandle& app) {
  // 1. The widget address must be a URL, or nothing is created. This message
  // stands alone on standard error, so start-up ends here rather than through
  // the platform's report of a failed setup.
  const std::string address = web_app_base_url() + "/widget";
  auto url = trellis::url::parse_url(address);
  if (!url) {
    trellis::write_to_stderr(fmt::format("BRINDELL_URL is not a valid URL: {}", url.error().reason));
    trellis::clean_up_before_exit(app);
    trellis::end_process(101);
  }

  // 2. The widget window.
  auto widget = trellis::build_webview_window(app, widget_window_options(url->href()));
  if (!widget) return std::unexpected(widget.error());

  // 3. Its saved position; the default placement only when restoring fails.
  if (!trellis::restore_window_state(*widget, trellis::state_flags(trellis::StateFlag::position))) {
    place_widget_by_default(app, *widget);
  }

  // 4. The start line.
  append_links_log(app, fmt::format("start {}", trellis::format_version(trellis::get_package_version(app))));

  // 5. Incoming links.
  wire_incoming_links(app);

  // 6. and 7. The tray menu and icon.
  auto menu = make_tray_menu(app);
  if (!menu) return std::unexpected(menu.error());
  if (auto tray = install_tray_icon(app, *menu); !tray) return tray;

  // 8. The hover tracker, detached for the life of the process.
  auto tracker = spawn_hover_tracker(trellis::clone_application_handle(app));
  if (!tracker) return std::unexpected(tracker.error());

  // 9. The update task, detached.
  start_update_download(run_update_download(trellis::clone_application_handle(app))).detach();
  return {};
}

}  // namespace brindell
