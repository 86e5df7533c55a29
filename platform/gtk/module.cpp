// The entry point of the GTK desktop's module, which the backend selection
// looks up by name once it has loaded the module.

#include "platform/gtk/open_desktop.hpp"

extern "C" __attribute__((visibility("default"))) void trellis_gtk_open_desktop(
    trellis::Result<std::unique_ptr<trellis::Desktop>>* desktop) {
  *desktop = trellis::gtk::open_desktop();
}
