// The page side of the event channel, through the page-command road.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/window.hpp"
#include "platform/events/events.hpp"
#include "platform/ipc/operation_group.hpp"
#include "platform/ipc/route.hpp"
#include "tests/platform/ipc/grant_tables.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/headless_app.hpp"

namespace trellis {
namespace {

using namespace std::chrono_literals;

// What native listeners heard, from whichever thread.
struct Heard {
  // Guards both vectors, which listeners fill from worker threads while the test body reads them.
  // Code that looks at texts or threads directly must hold it.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> texts;
  std::vector<std::thread::id> threads;

  void add(std::string text) {
    {
      // Both vectors grow under one lock, so the entries at the same index belong to the same
      // delivery. The lock is released before the notification, so a woken waiter does not at once
      // block on it.
      std::lock_guard lock(mutex);
      texts.push_back(std::move(text));
      threads.push_back(std::this_thread::get_id());
    }
    changed.notify_all();
  }

  // Waits, with a deadline, until `count` texts have come.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    // The predicate is tested before the first wait, so texts that came earlier count and no
    // notification can be missed. The result is false when fewer than `count` texts have come
    // after ten seconds.
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return texts.size() >= count; });
  }
};

// The widget window's page at a granted origin sends the event commands; the
// test body runs on a thread of its own while the event loop runs.
class PageEvents : public ::testing::Test {
 protected:
  PageEvents() {
    auto context = brindell::testing::minimal_context();
    context.access = testing::tables_granting(
        {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to"});
    app_.emplace(brindell::testing::build_headless_app(create_application_builder(), std::move(context)));
    WindowOptions options;
    options.label = "widget";
    options.url = "http://localhost:5173/widget";
    widget_ = build_webview_window(app_->handle(), options).value().id();
  }

  // The desktop can be looked at only inside the body: the application ends
  // with the loop.
  template <class Body>
  void run(Body body) {
    // The handle is taken first because the application itself is moved into run_until_exit()
    // below. That call keeps the test's own thread busy as the event loop, which is why the body
    // needs a thread of its own. An ASSERT that fails in the body returns from the body alone, so
    // the exit is still posted and the loop does not hang.
    const auto app = app_->handle();
    std::thread worker([&, app] {
      body(app);
      EXPECT_TRUE(post_to_main_thread(app, [app] { exit_application(app, 0); }));
    });
    EXPECT_EQ(run_until_exit(std::move(app_->app)), 0);
    // The worker uses `body` and the fixture by reference, so it must have ended before this
    // function returns.
    worker.join();
  }

  // What the page receives for one command, from the test's thread.
  std::string send(std::string command, Json arguments) {
    // A fresh recorder for each command makes last() the answer to this very command. The answer
    // is waited for, since the body runs beside the loop and not on it.
    testing::ReplyRecorder recorder;
    app_->desktop->user_page_command(widget_, std::nullopt, command, std::move(arguments),
                                     recorder.sink());
    EXPECT_TRUE(recorder.wait_for(1)) << command;
    return recorder.last();
  }

  // The page's deliveries so far, as "handler event payload".
  std::vector<std::string> delivered() const {
    std::vector<std::string> out;
    const auto window = app_->desktop->window("widget");
    for (const auto& event : window->events) {
      out.push_back(std::to_string(event.handler) + " " + event.name + " " + event.payload);
    }
    return out;
  }

  // Waits, with a deadline, until the loop has run the tasks posted before,
  // such as the page deliveries of an emission on a worker.
  void settle(const ApplicationHandle& app) {
    // The promise is shared with the posted task, so it still exists if the wait below times out
    // and this function returns before the task has run.
    auto done = std::make_shared<std::promise<void>>();
    auto ran = done->get_future();
    EXPECT_TRUE(post_to_main_thread(app, [done] { done->set_value(); }));
    EXPECT_EQ(ran.wait_for(10s), std::future_status::ready);
  }

  // Optional because the application can be built only once the context is ready, in the
  // constructor's body. run() moves just the `app` member out, and send() and delivered() go on
  // using `desktop` while the loop runs.
  std::optional<brindell::testing::HeadlessApp> app_;
  WindowId widget_ = 0;
};

TEST_F(PageEvents, APageEventReachesNativeListenersOnAWorkerAndTheListeningPage) {
  Heard heard;
  // run() drives the event loop on this thread, so a listener that reported this id would have
  // been called by the loop and not by a worker.
  const auto main_thread = std::this_thread::get_id();
  run([&](const ApplicationHandle& app) {
    listen(app, "ping", [&](const Event& event) { heard.add("app " + event.payload); });
    listen_to_window(app, "widget", "ping", [&](const Event& event) { heard.add("widget " + event.payload); });
    const std::string id = send("plugin:event|listen",
                                Json{{"event", "ping"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
    // The reply to listen is the listener's number as text. It is checked for digits here because
    // std::stoull() below throws on anything else.
    ASSERT_TRUE(!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) << id;
    EXPECT_EQ(send("plugin:event|emit", Json{{"event", "ping"}, {"payload", {1, "two"}}}), "null");
    ASSERT_TRUE(heard.wait_for(2));
    // The two native listeners have been heard by now, but the page gets its delivery through a
    // task on the loop, so the loop has to catch up before delivered() is read.
    settle(app);
    {
      // The block ends the lock before the next emission: add() needs the same mutex to record it,
      // and wait_for() locks it on this thread.
      std::lock_guard lock(heard.mutex);
      EXPECT_EQ(heard.texts, (std::vector<std::string>{"app [1,\"two\"]", "widget [1,\"two\"]"}));
      for (const auto& thread : heard.threads) EXPECT_NE(thread, main_thread) << "a worker delivers";
    }
    EXPECT_EQ(delivered(), std::vector<std::string>{"7 ping [1,\"two\"]"});

    EXPECT_EQ(send("plugin:event|unlisten", Json{{"event", "ping"}, {"eventId", std::stoull(id)}}), "null");
    // Without a payload the event carries null.
    EXPECT_EQ(send("plugin:event|emit_to", Json{{"target", {{"kind", "App"}}}, {"event", "ping"}}), "null");
    // The count runs over the whole test: two texts from the first emission and one from this.
    ASSERT_TRUE(heard.wait_for(3));
    settle(app);
    EXPECT_EQ(delivered().size(), 1U) << "the page no longer listens";
  });
  std::lock_guard lock(heard.mutex);
  EXPECT_EQ(heard.texts.back(), "app null") << "only the application's listener is reached";
}

TEST_F(PageEvents, EmitToAWindowReachesThatWindowsListenersOnly) {
  Heard heard;
  run([&](const ApplicationHandle& app) {
    listen(app, "ping", [&](const Event&) { heard.add("app"); });
    listen_to_window(app, "widget", "ping", [&](const Event&) { heard.add("widget"); });
    EXPECT_EQ(send("plugin:event|emit_to",
                   Json{{"target", {{"kind", "Window"}, {"label", "widget"}}}, {"event", "ping"}, {"payload", 1}}),
              "null");
    ASSERT_TRUE(heard.wait_for(1));
  });
  // The comparison is exact, so a text "app" from the application's own listener would fail it.
  std::lock_guard lock(heard.mutex);
  EXPECT_EQ(heard.texts, std::vector<std::string>{"widget"});
}

TEST_F(PageEvents, APageCannotRemoveTheProgramsListeners) {
  Heard heard;
  run([&](const ApplicationHandle& app) {
    const auto native = listen(app, "ping", [&](const Event&) { heard.add("app"); });
    // The answer is null although nothing was removed, so the reply does not tell the two outcomes
    // apart. The emission that follows does: the listener must still hear it.
    EXPECT_EQ(send("plugin:event|unlisten", Json{{"event", "ping"}, {"eventId", native}}), "null");
    ASSERT_TRUE(emit(app, "ping", Json()));
  });
  std::lock_guard lock(heard.mutex);
  EXPECT_EQ(heard.texts, std::vector<std::string>{"app"});
}

// Builds an application of its own because the fixture's grants lack plugin:event|subscribe. With
// that command granted, the answer shows what happens when a permitted command has no operation
// behind it.
TEST_F(PageEvents, BadArgumentsGetTheChannelsRejection) {
  struct Case {
    const char* command;
    Json arguments;
    const char* answer;
  };
  // The cases keep a bare pointer into this string through c_str(), so it has to outlive them and
  // stay unchanged. It answers three bad targets: a plain string, an unknown kind and a window
  // without a label.
  const std::string bad_target =
      "invalid args `target` for command `plugin:event|listen`: expected {\"kind\": \"Any\"}, "
      "{\"kind\": \"App\"} or {\"kind\": \"Window\", \"label\": string}";
  const std::vector<Case> cases{
      {"plugin:event|emit", Json{{"payload", 1}}, "command plugin:event|emit missing required key event"},
      {"plugin:event|emit", Json{{"event", 1}},
       "invalid args `event` for command `plugin:event|emit`: invalid type: integer `1`, expected a string"},
      {"plugin:event|emit_to", Json{{"event", "x"}}, "command plugin:event|emit_to missing required key target"},
      {"plugin:event|listen", Json{{"event", "x"}, {"target", "Any"}, {"handler", 1}}, bad_target.c_str()},
      {"plugin:event|listen", Json{{"event", "x"}, {"target", {{"kind", "Page"}}}, {"handler", 1}},
       bad_target.c_str()},
      {"plugin:event|listen", Json{{"event", "x"}, {"target", {{"kind", "Window"}}}, {"handler", 1}},
       bad_target.c_str()},
      {"plugin:event|listen", Json{{"event", "x"}, {"target", {{"kind", "Any"}}}, {"handler", -1}},
       "invalid args `handler` for command `plugin:event|listen`: invalid value: integer `-1`, expected u64"},
      {"plugin:event|listen", Json{{"event", "x"}, {"target", {{"kind", "Any"}}}, {"handler", 1.5}},
       "invalid args `handler` for command `plugin:event|listen`: invalid type: floating point `1.5`, "
       "expected u64"},
      {"plugin:event|unlisten", Json{{"event", "x"}}, "command plugin:event|unlisten missing required key eventId"},
      {"plugin:event|subscribe", Json::object(),
       "Command plugin:event|subscribe is granted but the toolkit does not carry out this operation"},
  };
  auto context = brindell::testing::minimal_context();
  std::vector<std::string> granted;
  for (const auto& c : cases) granted.emplace_back(c.command);
  context.access = testing::tables_granting(granted);
  auto test_app = brindell::testing::build_headless_app(create_application_builder(), std::move(context));
  WindowOptions options;
  options.label = "widget";
  options.url = "http://localhost:5173/widget";
  const auto window = build_webview_window(test_app.handle(), options).value().id();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    testing::ReplyRecorder recorder;
    // The command is routed directly on this thread with no loop running, and the answer is read
    // straight away, so these rejections have to arrive before the call returns.
    route_page_command(test_app.handle(), window, c.command, c.arguments, recorder.sink());
    EXPECT_EQ(recorder.last(), std::string("error: ") + c.answer);
  }
  // A payload of raw bytes has no keys to look up, so it gets a message of its own and not the one
  // for a missing key.
  testing::ReplyRecorder bytes;
  route_page_command(test_app.handle(), window, "plugin:event|emit", RawBody{1}, bytes.sink());
  EXPECT_EQ(bytes.last(),
            "error: command plugin:event|emit expected a value for key event but the IPC call used a "
            "bytes payload");
}

TEST(PageOperationGroups, CommandsNameAGroupAndAnOperationOfIt) {
  const auto groups = page_operation_groups();
  EXPECT_NE(find_page_operation(groups, "plugin:event|emit"), nullptr);
  // The names fail in turn for having no bar, an empty operation, an empty group, an unknown
  // group, no "plugin:" prefix, a second bar and the wrong case. The match is therefore exact,
  // with nothing trimmed or folded.
  for (const char* other : {"plugin:event", "plugin:event|", "plugin:|emit", "plugin:events|emit",
                            "event|emit", "plugin:event|emit|x", "plugin:EVENT|emit"}) {
    EXPECT_EQ(find_page_operation(groups, other), nullptr) << other;
  }
}

}  // namespace
}  // namespace trellis
