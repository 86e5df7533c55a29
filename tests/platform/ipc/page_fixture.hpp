#pragma once
// Pages in the windows "widget" and "main" at a granted origin, whose
// commands go through the real route on the simulated desktop while its
// event loop runs; the test body runs on a thread of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/window.hpp"
#include "platform/ipc/operation_group.hpp"
#include "tests/platform/ipc/grant_tables.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/headless_app.hpp"

namespace trellis::testing {

// One command and what the page receives for it, as ReplyRecorder::describe
// writes it: "null", the JSON text, or "error: TEXT".
struct CommandCase {
  std::string command;
  Json arguments;
  std::string answer;
};

class PageFixture : public ::testing::Test {
 protected:
  // Grants every operation of the toolkit's groups, so that each one reaches
  // its handler.
  PageFixture() {
    auto context = brindell::testing::minimal_context();
    std::vector<std::string> granted;
    for (const auto& group : page_operation_groups()) {
      for (const auto& operation : group.operations) {
        granted.push_back("plugin:" + std::string(group.name) + "|" + std::string(operation.name));
      }
    }
    context.access = tables_granting(granted, {"widget", "main"});
    auto builder = create_application_builder();
    builder.add_menu_event_handler([heard = program_menu_events_](const ApplicationHandle&, const MenuEvent& event) {
      std::lock_guard lock(heard->mutex);
      heard->ids.push_back(event.id);
    });
    app_.emplace(brindell::testing::build_headless_app(std::move(builder), std::move(context)));
    widget_ = open_window("widget");
    main_ = open_window("main");
  }

  WindowId open_window(const std::string& label) {
    WindowOptions options;
    options.label = label;
    options.url = "http://localhost:5173/" + label;
    return build_webview_window(app_->handle(), options).value().id();
  }

  // Runs `body` while the loop runs; the desktop stays readable afterwards.
  template <class Body>
  void run(Body body) {
    const auto app = app_->handle();
    std::thread worker([&, app] {
      body();
      EXPECT_TRUE(post_to_main_thread(app, [app] { exit_application(app, 0); }));
    });
    EXPECT_EQ(run_until_exit(std::move(app_->app)), 0);
    worker.join();
  }

  // What the page in `window` receives for one command.
  std::string send(const std::string& command, Json arguments, std::optional<WindowId> window = {}) {
    ReplyRecorder recorder;
    desktop().user_page_command(window.value_or(widget_), std::nullopt, command, std::move(arguments),
                                recorder.sink());
    EXPECT_TRUE(recorder.wait_for(1)) << command;
    return recorder.last();
  }

  // The value of an answer that must succeed.
  Json value(const std::string& command, Json arguments, std::optional<WindowId> window = {}) {
    const auto answer = send(command, std::move(arguments), window);
    auto parsed = parse_json(answer);
    EXPECT_TRUE(parsed && !answer.starts_with("error")) << command << ": " << answer;
    return parsed ? *parsed : Json();
  }

  // Sends each case in order, on the widget's page, and compares the answer.
  void expect_answers(const std::vector<CommandCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(send(c.command, c.arguments), c.answer) << c.command << " " << c.arguments;
  }

  // Waits, with a deadline, until the loop has carried out the user actions
  // and then the tasks queued before.
  void settle() {
    auto acted = std::make_shared<std::promise<void>>();
    auto done = acted->get_future();
    desktop().perform([acted](DesktopSink&) { acted->set_value(); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto drained = std::make_shared<std::promise<void>>();
    auto ran = drained->get_future();
    EXPECT_TRUE(post_to_main_thread(app_->handle(), [drained] { drained->set_value(); }));
    EXPECT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }

  // The messages of the pages' channels in the window, as "channel index
  // message", the message being its JSON text or "fetch ID".
  std::vector<std::string> channel_messages(const std::string& label) const {
    std::vector<std::string> out;
    const auto shown = window(label);
    for (const auto& delivery : shown->channel_messages) {
      const auto* text = std::get_if<std::string>(&delivery.message);
      out.push_back(std::to_string(delivery.channel) + " " + std::to_string(delivery.index) + " " +
                    (text ? *text : "fetch " + std::to_string(std::get<std::uint64_t>(delivery.message))));
    }
    return out;
  }

  // The ids that the program's own menu-event handler received.
  std::vector<std::string> program_menu_events() const {
    std::lock_guard lock(program_menu_events_->mutex);
    return program_menu_events_->ids;
  }

  void navigate(WindowId window, std::string url) {
    desktop().user_navigate_page(window, std::move(url));
    settle();
  }

  headless::HeadlessDesktop& desktop() const { return *app_->desktop; }
  std::optional<headless::SimulatedWindow> window(const std::string& label) const {
    return desktop().window(label);
  }

  struct Heard {
    std::mutex mutex;
    std::vector<std::string> ids;
  };
  std::shared_ptr<Heard> program_menu_events_ = std::make_shared<Heard>();
  std::optional<brindell::testing::HeadlessApp> app_;
  WindowId widget_ = 0;
  WindowId main_ = 0;
};

}  // namespace trellis::testing
