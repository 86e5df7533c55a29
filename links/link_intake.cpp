#include "links/link_intake.hpp"

#include <fmt/format.h>

#include "links/link_log.hpp"
#include "links/sign_in.hpp"
#include "platform/core/thread.hpp"

namespace brindell {

// Not constinit: clang cannot evaluate libstdc++ 12's empty string at compile time.
LastLinkStore LAST_LINK;

void handle_link(const trellis::ApplicationHandle& app, std::string_view link) {
  append_links_log(app, fmt::format("arrived len={}", link.size()));
  // Copied before the lock, so that the locked region only compares and
  // swaps, which cannot fail; the link it replaces is released after it.
  std::string incoming(link);
  {
    auto locked = LAST_LINK.lock();
    // A holder that failed may have left the store half-written: the link is
    // then handled as new, without comparing or storing.
    if (!locked.poisoned) {
      if (*locked.guard == incoming) return;
      locked.guard->swap(incoming);
    }
  }
  auto thread = trellis::spawn_thread(
      [thread_app = trellis::clone_application_handle(app), text = std::string(link)]() mutable {
        post_widget_sign_in(std::move(thread_app), std::move(text));
      });
  // Without a thread to be had, the task is posted from here instead. On the
  // main thread it then runs at once.
  if (!thread) post_widget_sign_in(trellis::clone_application_handle(app), std::string(link));
}

void post_widget_sign_in(trellis::ApplicationHandle app, std::string link) {
  // The event loop may have ended: the task is then released without running.
  (void)trellis::post_to_main_thread(
      app, [task_app = trellis::clone_application_handle(app), link = std::move(link)]() mutable {
        open_widget_sign_in(std::move(task_app), std::move(link));
      });
}

}  // namespace brindell
