/*
 * Checks how events raised by the program reach native listeners and the listeners of pages, on a
 * headless desktop with two windows. Native listeners append to local vectors, while page
 * deliveries are recorded by the desktop and read back through the fixture. Emissions made on the
 * test's own thread are delivered before emit returns; those from another thread leave the page
 * part to the loop. The loop can run once per test, either in the body or in the fixture's
 * destructor.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/core/window.hpp"
#include "platform/events/events.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using brindell::testing::build_headless_app;
using trellis::Event;
using trellis::Json;
using Kind = trellis::EventTarget::Kind;

// An application with the windows "widget" and "main", used from the test's
// own thread (the event-loop thread). The loop runs once at the end, so that
// the listener table is cleared as it is in the program.
class Events : public ::testing::Test {
 protected:
  // Builds the windows without running the loop. Each label is also the last part of its page's
  // address, which the navigation test relies on when it sends a command from the page's own
  // address.
  Events() : test_app_(build_headless_app(trellis::create_application_builder())) {
    for (const char* label : {"widget", "main"}) {
      trellis::WindowOptions options;
      options.label = label;
      options.url = fmt::format("https://app.brindell.example/{}", label);
      EXPECT_TRUE(trellis::build_webview_window(app(), options));
    }
  }

  // Runs the loop here if the test body did not. The exit is posted first, since run_until_exit
  // would otherwise have nothing to end it; tasks the test posted earlier stand ahead of it in the
  // queue and still run.
  ~Events() override {
    if (!ran_) {
      (void)trellis::post_to_main_thread(app(), [app = app()] { trellis::exit_application(app, 0); });
      run_loop();
    }
  }

  // Runs the loop until an exit is asked for.
  void run_loop() {
    // The run moves the application out of test_app_, so it cannot be repeated; this flag keeps
    // the destructor from trying.
    ran_ = true;
    EXPECT_EQ(trellis::run_until_exit(std::move(test_app_.app)), 0);
  }

  [[nodiscard]] trellis::ApplicationHandle app() const { return test_app_.handle(); }
  // An unknown label gives 0 instead of a failure, so a misspelt label shows up only in what the
  // test then observes.
  [[nodiscard]] trellis::WindowId id_of(const char* label) const {
    return test_app_.desktop->window_id(label).value_or(0);
  }

  // Returns a copy of what the page has received so far. A missing window also gives an empty
  // list, so emptiness alone does not show that the window exists.
  [[nodiscard]] std::vector<trellis::headless::PageEvent> page_events(const char* label) const {
    auto window = test_app_.desktop->window(label);
    return window ? window->events : std::vector<trellis::headless::PageEvent>{};
  }

  // The handlers of the page deliveries since the last call, the widget's first.
  [[nodiscard]] std::vector<std::uint64_t> new_page_handlers() {
    std::vector<std::uint64_t> handlers;
    for (const char* label : {"widget", "main"}) {
      const auto events = page_events(label);
      // The count starts at 0 for a label not met before. With 3 events already reported and 5
      // recorded, the loop returns the handlers at indexes 3 and 4, and the count becomes 5.
      auto& seen = seen_[label];
      for (std::size_t i = seen; i < events.size(); ++i) handlers.push_back(events[i].handler);
      seen = events.size();
    }
    return handlers;
  }

  brindell::testing::HeadlessApp test_app_;
  // How many of each page's recorded events new_page_handlers has already returned, by window
  // label.
  std::map<std::string, std::size_t> seen_;
  bool ran_ = false;
};

// The nested emit succeeds at once but only queues its event: both listeners of "first" finish
// before "second" is heard. The outer emit returns after that queue is drained, as the order is
// checked straight after it.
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
  // Payloads arrive as JSON text, hence the quotes kept around the strings. "one" reaches only the
  // outer listener, which then adds the inner one; "two" reaches both in registration order. The
  // size is 2 by then, so no third listener is added.
  EXPECT_EQ(late, (std::vector<std::string>{"\"one\"", "\"two\"", "added: \"two\""}));
}

TEST_F(Events, EachTargetReachesItsListenersNativeAndOfPages) {
  std::vector<std::string> heard;
  trellis::listen(app(), "hello", [&](const Event&) { heard.push_back("app"); });
  trellis::listen_to_window(app(), "widget", "hello", [&](const Event&) { heard.push_back("widget"); });
  trellis::listen_to_window(app(), "main", "hello", [&](const Event&) { heard.push_back("main"); });
  trellis::listen_to_window(app(), "widget", "other", [&](const Event&) { heard.push_back("wrong event"); });
  // Listeners of the widget's page, by the target each listens to; the
  // handler numbers tell them apart.
  const auto widget = id_of("widget");
  const auto main = id_of("main");
  (void)trellis::listen_on_page(app(), widget, {}, "hello", 1);
  (void)trellis::listen_on_page(app(), widget, {Kind::app, ""}, "hello", 2);
  (void)trellis::listen_on_page(app(), widget, {Kind::window, "widget"}, "hello", 3);
  (void)trellis::listen_on_page(app(), main, {Kind::window, "widget"}, "hello", 4);
  (void)trellis::listen_on_page(app(), main, {Kind::window, "main"}, "hello", 5);
  (void)trellis::listen_on_page(app(), widget, {}, "other", 6);

  // One emission target with the native listeners and the page handlers that must hear it.
  struct Case {
    const char* name;
    trellis::EventTarget target;
    std::vector<std::string> natives;
    std::vector<std::uint64_t> pages;  // Handlers, in registration order.
  };
  // What counts is the target a listener asked for, not the page it lives on: handler 4 belongs to
  // main's page but hears the widget's events. Handler 1 listens with the default target and so
  // hears all four emissions, even the one to a window that does not exist. Handler 6 waits for
  // another event and is expected nowhere.
  const std::vector<Case> cases{
      {"everyone", {}, {"app", "widget", "main"}, {1, 2, 3, 4, 5}},
      {"the application", {Kind::app, ""}, {"app"}, {1, 2}},
      {"the widget window", {Kind::window, "widget"}, {"widget"}, {1, 3, 4}},
      {"a window that does not exist", {Kind::window, "nobody"}, {}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    ASSERT_TRUE(trellis::emit_to(app(), c.target, "hello", Json(7)));
    EXPECT_EQ(heard, c.natives);
    EXPECT_EQ(new_page_handlers(), c.pages);
  }
  // emit_to with a window target succeeds for a missing label, as the last case shows, whereas
  // emit_to_window reports the missing window as a failure.
  EXPECT_FALSE(trellis::emit_to_window(app(), "nobody", "hello", Json()));
}

TEST_F(Events, APageReceivesItsListenersEventsThroughTheBridge) {
  EXPECT_TRUE(trellis::emit(app(), "hello", Json(1)));
  EXPECT_TRUE(page_events("widget").empty()) << "a page that does not listen hears nothing";
  const auto id = trellis::listen_on_page(app(), id_of("widget"), {}, "hello", 41);
  // The null first argument adds no member: the payload's text is {"b":1}, as checked below.
  const Json payload = trellis::build_json_object(Json(), "b", 1);
  ASSERT_TRUE(trellis::emit_to_window(app(), "widget", "hello", payload));
  ASSERT_EQ(page_events("widget").size(), 1U);
  const auto delivered = page_events("widget")[0];
  EXPECT_EQ(delivered.name, "hello");
  EXPECT_EQ(delivered.payload, R"({"b":1})");
  EXPECT_EQ(delivered.handler, 41U);
  EXPECT_EQ(delivered.listener, id);
  // The event name is escaped as a JSON string, so a"b becomes a\"b in the script, while the
  // payload is inserted unchanged because it is JSON text already. Doubled braces in the expected
  // text are fmt's way to write a single one.
  EXPECT_EQ(trellis::page_event_script({41, "a\"b", id, R"({"b":1})"}),
            fmt::format(R"(window.__TRELLIS_BRIDGE__.deliver(41, {{"event":"a\"b","id":{},"payload":{{"b":1}}}}))", id));

  // A failed delivery is the emission's failure.
  test_app_.desktop->set_failing(trellis::headless::Operation::deliver_page_event, true);
  EXPECT_FALSE(trellis::emit(app(), "hello", Json(2)));
}

TEST_F(Events, APageRemovesOnlyItsOwnListeners) {
  std::vector<std::string> heard;
  const auto native = trellis::listen(app(), "hello", [&](const Event&) { heard.push_back("native"); });
  const auto mine = trellis::listen_on_page(app(), id_of("widget"), {}, "hello", 1);
  const auto theirs = trellis::listen_on_page(app(), id_of("main"), {}, "hello", 2);
  // The widget's page names a native listener and then one of main's page. Neither is its own, so
  // both calls must leave the listeners in place, which the next emission shows.
  for (const auto id : {native, theirs}) trellis::unlisten_on_page(app(), id_of("widget"), "hello", id);
  trellis::unlisten_on_page(app(), id_of("widget"), "other", mine);  // the wrong event
  ASSERT_TRUE(trellis::emit(app(), "hello", Json()));
  EXPECT_EQ(heard, std::vector<std::string>{"native"});
  EXPECT_EQ(new_page_handlers(), (std::vector<std::uint64_t>{1, 2}));
  // With the right page, event and id the listener goes, and only main's handler 2 is left.
  trellis::unlisten_on_page(app(), id_of("widget"), "hello", mine);
  ASSERT_TRUE(trellis::emit(app(), "hello", Json()));
  EXPECT_EQ(new_page_handlers(), (std::vector<std::uint64_t>{2}));
}

TEST_F(Events, AListenerCanRemoveItselfAndOthersMidEmission) {
  std::vector<std::string> heard;
  trellis::ListenerId second = 0;
  // Captures second by reference because its id is known only after the next registration; the
  // emission comes later, when it has been filled in.
  trellis::listen(app(), "tick", [&](const Event& event) {
    heard.push_back("first");
    trellis::unlisten(app(), event.id);
    trellis::unlisten(app(), second);
  });
  second = trellis::listen(app(), "tick", [&](const Event&) { heard.push_back("second"); });
  trellis::listen(app(), "tick", [&](const Event&) { heard.push_back("third"); });
  ASSERT_TRUE(trellis::emit(app(), "tick", Json()));
  ASSERT_TRUE(trellis::emit(app(), "tick", Json()));
  // In the first emission the first listener removes itself and the second before the second's
  // turn, so the second is never heard although it was registered when the event was raised. The
  // third runs in both emissions.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(Events, FromAnotherThreadListenersRunThereAndThePageIsNotWaitedFor) {
  std::thread::id listener_thread;
  trellis::listen_to_window(app(), "widget", "moved",
                            [&](const Event&) { listener_thread = std::this_thread::get_id(); });
  (void)trellis::listen_on_page(app(), id_of("widget"), {}, "moved", 1);
  std::thread::id raiser;
  // The loop is not running yet: only a call that does not wait can return.
  std::thread([&] {
    raiser = std::this_thread::get_id();
    EXPECT_TRUE(trellis::emit_to_window(app(), "widget", "moved", Json(3)));
  }).join();
  // Reading both ids needs no lock, as the join comes after the writes. The native listener ran on
  // the raising thread, while the page's delivery was only posted and has not happened yet.
  EXPECT_EQ(listener_thread, raiser);
  EXPECT_TRUE(page_events("widget").empty());
  // The fixture runs the loop, which delivers the page's event first.
  (void)trellis::post_to_main_thread(app(), [this] {
    // This task runs from the fixture's destructor, while the fixture's members still exist but
    // the test body's locals do not. It may therefore use this, but must not refer to a local of
    // the body.
    ASSERT_EQ(page_events("widget").size(), 1U);
    EXPECT_EQ(page_events("widget")[0].payload, "3");
  });
}

// A page's listeners belong to its document: a navigation or the window's
// close drops them, also between a raise on another thread and its posted
// delivery.
TEST_F(Events, APagesListenersGoWhenItNavigatesOrItsWindowCloses) {
  (void)trellis::listen_on_page(app(), id_of("widget"), {}, "hello", 1);
  (void)trellis::listen_on_page(app(), id_of("main"), {}, "hello", 2);
  auto& desktop = *test_app_.desktop;
  // A command from the page at its own address is no navigation; from another one it is.
  const auto command = [&](const char* url, std::vector<std::uint64_t> heard) {
    desktop.user_page_command(id_of("main"), url, "hide_widget", Json::object(),
                              [](std::expected<Json, Json>) {});
    desktop.perform([&, heard](trellis::DesktopSink&) {
      ASSERT_TRUE(trellis::emit(app(), "hello", Json()));
      EXPECT_EQ(new_page_handlers(), heard) << url;
    });
  };
  command("https://app.brindell.example/main", {1, 2});
  command("https://app.brindell.example/elsewhere", {1});
  // A change of the fragment alone counts as a navigation too. Main lost handler 2 to the foreign
  // address above and the widget loses handler 1 here, so the next emission reaches no page.
  desktop.user_navigate_page(id_of("widget"), "https://app.brindell.example/widget#next");
  desktop.perform([&](trellis::DesktopSink&) {
    EXPECT_EQ(desktop.window("widget")->url, "https://app.brindell.example/widget#next");
    ASSERT_TRUE(trellis::emit(app(), "hello", Json()));
    EXPECT_TRUE(new_page_handlers().empty());
    (void)trellis::listen_on_page(app(), id_of("main"), {}, "hello", 3);
    (void)trellis::listen_on_page(app(), id_of("widget"), {}, "hello", 4);
  });
  // Handlers 3 and 4 were registered after the navigations; closing main drops 3 and leaves 4.
  desktop.user_close_window(id_of("main"));
  desktop.perform([&](trellis::DesktopSink& sink) {
    // A delivery to the closed window would fail the emission.
    EXPECT_TRUE(trellis::emit(app(), "hello", Json()));
    EXPECT_EQ(new_page_handlers(), std::vector<std::uint64_t>{4});
    // Raised elsewhere, the delivery waits in the loop's queue while the page navigates.
    std::thread([&] {
      EXPECT_TRUE(trellis::emit(app(), "hello", Json("posted")));
    }).join();
    // Reports the navigation directly to the sink, after the delivery was posted and before the
    // loop can take it up. Handler 4 is dropped in between, so the waiting delivery must find no
    // listener.
    sink.page_navigated(id_of("widget"), "https://app.brindell.example/widget?token_hash=x");
    std::thread([&] {
      EXPECT_TRUE(trellis::post_to_main_thread(app(), [&] { trellis::exit_application(app(), 0); }));
    }).join();
  });
  // The exit was posted after the waiting delivery, so that delivery has had its turn when the run
  // returns. Without the run, the check below would pass without testing anything.
  run_loop();
  EXPECT_TRUE(new_page_handlers().empty());
}

}  // namespace
