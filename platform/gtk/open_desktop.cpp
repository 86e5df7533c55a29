/*
 * Restricts GDK to X11, initialises GTK and only then constructs the desktop, turning a failed
 * initialisation into a message that tells the user why.
 */
#include "platform/gtk/open_desktop.hpp"

#include <gtk/gtk.h>

#include <cstdlib>

#include <fmt/format.h>

#include "platform/gtk/gtk_desktop.hpp"

namespace trellis::gtk {

std::string no_display_message(std::optional<std::string> display) {
  // An unset DISPLAY and an empty one are told apart, and a name is quoted only when there is one
  // to show.
  const std::string why =
      !display ? std::string("no X11 display is named (DISPLAY is not set)")
      : display->empty() ? std::string("no X11 display is named (DISPLAY is empty)")
                         : fmt::format("the X11 display \"{}\" cannot be opened", *display);
  return why +
         "; run the program on an X11 desktop (under Wayland, XWayland provides one), or set "
         "TRELLIS_BACKEND=headless to run it on the simulated desktop";
}

Result<std::unique_ptr<Desktop>> open_desktop() {
  // Must come before GTK is initialised, which is when GDK picks its backend and opens the
  // display.
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    const char* display = std::getenv("DISPLAY");
    return fail(no_display_message(display != nullptr ? std::optional<std::string>(display)
                                                      : std::nullopt));
  }
  return std::unique_ptr<Desktop>(std::make_unique<GtkDesktop>());
}

}  // namespace trellis::gtk
