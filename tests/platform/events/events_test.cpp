#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/window.hpp"
#include "platform/events/events.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using brindell::testing::build_headless_app;
using trellis::Event;
using trellis::Json;

// An application with the windows "widget" and "main", used from the test's
// own thread (the event-loop thread). The loop runs once at the end, so that
// the listener table is cleared as it is in the program.
class Events : public ::testing::Test {
 protected:
  Events() : test_app_(build_headless_app(trellis::create_application_builder())) {
    for (const char* label : {"widget", "main"}) {
      trellis::WindowOptions options;
      options.label = label;
      EXPECT_TRUE(trellis::build_webview_window(app(), options));
    }
  }

  ~Events() override {
    (void)trellis::post_to_main_thread(app(), [app = app()] { trellis::exit_application(app, 0); });
    EXPECT_EQ(trellis::run_until_exit(std::move(test_app_.app)), 0);
  }

  [[nodiscard]] trellis::ApplicationHandle app() const { return test_app_.handle(); }

  [[nodiscard]] std::vector<trellis::headless::PageEvent> page_events(const char* label) const {
    auto window = test_app_.desktop->window(label);
    return window ? window->events : std::vector<trellis::headless::PageEvent>{};
  }

  brindell::testing::HeadlessApp test_app_;
};

TEST_F(Events, AnEventRaisedInsideAListenerWaitsForTheEmissionInProgress) {
  std::vector<std::string> order;
  trellis::listen(app(), "first", [&](const Event&) {
    order.push_back("first: begins");
    EXPECT_TRUE(trellis::emit(app(), "second", Json(2)));
    order.push_back("first: ends");
  });
  trellis::listen(app(), "first", [&](const Event&) { order.push_back("first: other"); });
  trellis::listen(app(), "second", [&](const Event& event) {
    order.push_back("second: " + event.payload);
  });
  ASSERT_TRUE(trellis::emit(app(), "first", Json(1)));
  EXPECT_EQ(order, (std::vector<std::string>{"first: begins", "first: ends", "first: other",
                                             "second: 2"}));
}

TEST_F(Events, ListenersSeeOnlyEventsRaisedAfterTheyWereRegistered) {
  std::vector<std::string> late;
  ASSERT_TRUE(trellis::emit(app(), "ping", Json("before")));
  trellis::listen(app(), "ping", [&](const Event& event) {
    late.push_back(event.payload);
    // Added during an emission: it misses that one, and gets the next.
    if (late.size() == 1) {
      trellis::listen(app(), "ping",
                      [&](const Event& inner) { late.push_back("added: " + inner.payload); });
    }
  });
  ASSERT_TRUE(trellis::emit(app(), "ping", Json("one")));
  ASSERT_TRUE(trellis::emit(app(), "ping", Json("two")));
  EXPECT_EQ(late, (std::vector<std::string>{"\"one\"", "\"two\"", "added: \"two\""}));
}

TEST_F(Events, WindowEventsReachThatWindowOnlyAndEmitReachesEveryone) {
  std::vector<std::string> heard;
  trellis::listen(app(), "hello",
                  [&](const Event& event) { heard.push_back("app " + event.payload); });
  trellis::listen_to_window(app(), "widget", "hello", [&](const Event& event) {
    heard.push_back("widget " + event.payload);
  });
  trellis::listen_to_window(app(), "main", "hello",
                            [&](const Event& event) { heard.push_back("main " + event.payload); });
  trellis::listen_to_window(app(), "widget", "other",
                            [&](const Event&) { heard.push_back("wrong event"); });

  const Json payload = trellis::build_json_object(Json(), "b", 1);
  ASSERT_TRUE(trellis::emit_to_window(app(), "widget", "hello", payload));
  EXPECT_EQ(heard, (std::vector<std::string>{"widget {\"b\":1}"}));
  ASSERT_EQ(page_events("widget").size(), 1U);
  EXPECT_EQ(page_events("widget")[0].name, "hello");
  EXPECT_EQ(page_events("widget")[0].payload, "{\"b\":1}");
  EXPECT_TRUE(page_events("main").empty());

  heard.clear();
  ASSERT_TRUE(trellis::emit(app(), "hello", Json(true)));
  EXPECT_EQ(heard, (std::vector<std::string>{"app true", "widget true", "main true"}));
  EXPECT_EQ(page_events("widget").size(), 2U);
  EXPECT_EQ(page_events("main").size(), 1U);

  EXPECT_FALSE(trellis::emit_to_window(app(), "nobody", "hello", Json()));
}

TEST_F(Events, AListenerCanRemoveItselfAndOthersMidEmission) {
  std::vector<std::string> heard;
  trellis::ListenerId second = 0;
  trellis::listen(app(), "tick", [&](const Event& event) {
    heard.push_back("first");
    trellis::unlisten(app(), event.id);
    trellis::unlisten(app(), second);
  });
  second = trellis::listen(app(), "tick", [&](const Event&) { heard.push_back("second"); });
  trellis::listen(app(), "tick", [&](const Event&) { heard.push_back("third"); });
  ASSERT_TRUE(trellis::emit(app(), "tick", Json()));
  ASSERT_TRUE(trellis::emit(app(), "tick", Json()));
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(Events, FromAnotherThreadListenersRunThereAndThePageIsNotWaitedFor) {
  std::thread::id listener_thread;
  trellis::listen_to_window(app(), "widget", "moved",
                            [&](const Event&) { listener_thread = std::this_thread::get_id(); });
  std::thread::id raiser;
  // The loop is not running yet: only a call that does not wait can return.
  std::thread([&] {
    raiser = std::this_thread::get_id();
    EXPECT_TRUE(trellis::emit_to_window(app(), "widget", "moved", Json(3)));
  }).join();
  EXPECT_EQ(listener_thread, raiser);
  EXPECT_TRUE(page_events("widget").empty());
  // The fixture runs the loop, which delivers the page's event first.
  (void)trellis::post_to_main_thread(app(), [this] {
    ASSERT_EQ(page_events("widget").size(), 1U);
    EXPECT_EQ(page_events("widget")[0].payload, "3");
  });
}

}  // namespace
