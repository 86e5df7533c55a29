#pragma once
// An application on the simulated desktop, for tests.

#include <memory>

#include "platform/core/application.hpp"
#include "platform/core/context.hpp"
#include "platform/headless/headless_desktop.hpp"

namespace brindell::testing {

struct HeadlessApp {
  trellis::Application app;
  trellis::headless::HeadlessDesktop* desktop;  // Owned by the application.
  [[nodiscard]] trellis::ApplicationHandle handle() const { return app.handle(); }
};

// A context with the identifier "com.brindell.test" and version 0.1.6.
[[nodiscard]] trellis::ApplicationContext minimal_context();

// Builds `builder` on a fresh simulated desktop; the calling thread becomes the
// event-loop thread. Fails the test when the build fails.
[[nodiscard]] HeadlessApp build_headless_app(trellis::ApplicationBuilder builder,
                                             trellis::ApplicationContext context = minimal_context());

}  // namespace brindell::testing
