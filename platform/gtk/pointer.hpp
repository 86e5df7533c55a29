#pragma once
// The pointer's place on the screen, read on any thread: through an X
// connection of the reader's own, used under its lock, so that the hover
// tracker never waits for the event loop and GDK's connection stays the
// event-loop thread's alone.

#include <mutex>
#include <string>

#include "platform/core/geometry.hpp"
#include "platform/lib/error.hpp"

struct _XDisplay;

namespace trellis::gtk {

class PointerReader {
 public:
  // Connects to the X display named `display_name`; a reader that could not
  // connect fails every read.
  explicit PointerReader(const std::string& display_name);
  ~PointerReader();
  PointerReader(const PointerReader&) = delete;
  PointerReader& operator=(const PointerReader&) = delete;

  // The pointer in physical screen pixels (the X server's own).
  [[nodiscard]] Result<CursorPosition> read();

 private:
  std::mutex mutex_;
  _XDisplay* display_ = nullptr;
};

}  // namespace trellis::gtk
