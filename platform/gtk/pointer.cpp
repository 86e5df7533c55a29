/*
 * Opens an X connection, asks the server for the pointer under a lock, and closes the connection
 * with the reader.
 */
#include "platform/gtk/pointer.hpp"

#include <X11/Xlib.h>

namespace trellis::gtk {

PointerReader::PointerReader(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {}

PointerReader::~PointerReader() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

Result<CursorPosition> PointerReader::read() {
  std::lock_guard lock(mutex_);
  if (display_ == nullptr) return fail("the pointer cannot be read: no X connection");
  ::Window root = 0;
  ::Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int mask = 0;
  // The query is made on the root window, so the root coordinates are the answer; False means the
  // pointer is not on that window's screen.
  if (XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y,
                    &window_x, &window_y, &mask) == False) {
    return fail("the pointer is on another screen");
  }
  return CursorPosition{static_cast<double>(root_x), static_cast<double>(root_y)};
}

}  // namespace trellis::gtk
