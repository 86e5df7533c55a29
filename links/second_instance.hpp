#pragma once
// What the running instance does with a later launch.

#include <string>
#include <vector>

#include "platform/core/application.hpp"

namespace brindell {

// The second-launch callback, on the event-loop thread: hands the arguments to
// the deep-link service, then the first argument that begins with
// "brindell://" to handle_link; with no such argument it starts a short-lived
// thread that posts show_widget. The working directory is not used.
void on_second_instance(const trellis::ApplicationHandle& app, std::vector<std::string> arguments,
                        std::string working_directory);

// The show thread's body: posts show_widget to the main thread and drops a
// failure to post.
void post_show_widget(trellis::ApplicationHandle app);

// Shows the widget window, if there is one, without focusing, restoring or
// moving it.
void show_widget(trellis::ApplicationHandle app);

}  // namespace brindell
