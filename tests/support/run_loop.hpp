#pragma once
// Running the simulated desktop's event loop around a test body.

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "platform/core/application.hpp"
#include "tests/support/headless_app.hpp"

namespace brindell::testing {

// Runs `body(app, desktop)` as the setup routine, on the event-loop thread,
// and ends the loop once the user actions the body queued have been carried
// out. The desktop stays readable while the returned application lives.
template <class Body>
HeadlessApp run_in_setup(Body body) {
  trellis::headless::HeadlessDesktop* desktop = nullptr;
  auto builder = trellis::create_application_builder();
  builder.set_setup([&body, &desktop](const trellis::ApplicationHandle& app) -> trellis::Status {
    body(app, *desktop);
    desktop->perform([app](trellis::DesktopSink&) { trellis::exit_application(app, 0); });
    return {};
  });
  auto test_app = build_headless_app(std::move(builder));
  desktop = test_app.desktop;
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  return test_app;
}

// Runs `body(app, desktop)` on a thread of its own while the event loop runs,
// and ends the loop when the body returns.
template <class Body>
HeadlessApp run_on_other_thread(Body body) {
  auto test_app = build_headless_app(trellis::create_application_builder());
  const auto app = test_app.handle();
  std::thread worker([app, &body, desktop = test_app.desktop] {
    body(app, *desktop);
    EXPECT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
  });
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  worker.join();
  return test_app;
}

}  // namespace brindell::testing
