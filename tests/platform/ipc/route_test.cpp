/*
 * Sends page commands through route_page_command on a headless desktop and checks both what the
 * page is answered and what reached the application's handler. The fixture's handler copies each
 * invocation into a shared log and then answers, declines or ignores it as the log's `handling`
 * says at that moment. Three windows differ in label or address, and only the widget is granted
 * anything. A test sets the handling, calls `send` for the answer, and then reads the log, which
 * must stay empty for refused commands and for those of plugin groups.
 */
#include "platform/ipc/route.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/window.hpp"
#include "tests/platform/ipc/grant_tables.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/headless_app.hpp"

namespace trellis {
namespace {

using testing::ReplyRecorder;

// What the test's command handler does with an invocation.
enum class Handling { answer, decline, answer_and_decline, keep_unanswered };

// Copies of what an invocation carried, since the invocation itself is gone once the handler is
// done. Without a window the label is empty and the id 0.
struct Seen {
  std::string name;
  Json arguments;
  std::string webview_label;
  std::string window_label;
  WindowId window = 0;
  std::vector<std::string> entry_origins;
};

// Shared by the fixture and the handler, so a test can change `handling` after the application is
// built.
struct HandlerLog {
  Handling handling = Handling::answer;
  std::vector<Seen> seen;
};

class PageCommandRoute : public ::testing::Test {
 protected:
  // log_ must be declared before app_, because build() copies the pointer into the handler; the
  // other way round the handler would hold an unset one.
  PageCommandRoute() : log_(std::make_shared<HandlerLog>()), app_(build()) {
    widget_ = window("widget", "http://localhost:5173/index.html");
    other_ = window("other", "http://localhost:5173/");
    evil_ = window("main", "https://evil.example/");
  }

  brindell::testing::HeadlessApp build() {
    auto builder = create_application_builder();
    builder.set_command_handler([log = log_](CommandInvocation invocation) {
      Seen seen{invocation.name,
                std::get<Json>(invocation.arguments),
                invocation.webview_label,
                invocation.window ? invocation.window->label() : "",
                0,
                {}};
      if (invocation.window) seen.window = invocation.window->id();
      if (invocation.matched_entries) {
        for (const auto& entry : *invocation.matched_entries) {
          // std::get throws for an origin that is not a URL pattern, so such an entry would not
          // pass unnoticed.
          seen.entry_origins.push_back(std::get<acl::UrlPattern>(entry.origin).text());
        }
      }
      log->seen.push_back(std::move(seen));
      switch (log->handling) {
        case Handling::answer:
          resolve_command(*invocation.reply, std::nullopt);
          return true;
        case Handling::decline:
          decline_command(std::move(invocation));
          return false;
        case Handling::answer_and_decline:
          resolve_command(*invocation.reply, reject_command("handled"));
          return false;
        // Claims the command without answering; the invocation then ends with the handler, and its
        // reply slot with it.
        case Handling::keep_unanswered:
          return true;
      }
      return true;
    });
    auto context = brindell::testing::minimal_context();
    context.access = testing::tables_granting({"hide_widget", "widget_menx", "plugin:demo|run"});
    return brindell::testing::build_headless_app(std::move(builder), std::move(context));
  }

  WindowId window(std::string label, std::string url) {
    WindowOptions options;
    options.label = std::move(label);
    options.url = std::move(url);
    return build_webview_window(app_.handle(), std::move(options)).value().id();
  }

  // What the page receives for one command.
  std::string send(WindowId window, std::string_view command, Json arguments = Json::object()) {
    ReplyRecorder recorder;
    route_page_command(app_.handle(), window, command, std::move(arguments), recorder.sink());
    // Checked without waiting, so the answer must have come before route_page_command returns.
    // Both silence and a second answer fail here.
    EXPECT_EQ(recorder.answers().size(), 1U) << command;
    return recorder.last();
  }

  std::shared_ptr<HandlerLog> log_;
  brindell::testing::HeadlessApp app_;
  WindowId widget_ = 0;
  WindowId other_ = 0;
  WindowId evil_ = 0;
};

TEST_F(PageCommandRoute, HandsAGrantedCommandToTheHandlerWithItsWindowAndEntries) {
  EXPECT_EQ(send(widget_, "hide_widget", Json{{"a", 1}}), "null");
  ASSERT_EQ(log_->seen.size(), 1U);
  const auto& seen = log_->seen.front();
  EXPECT_EQ(seen.name, "hide_widget");
  EXPECT_EQ(seen.arguments, (Json{{"a", 1}}));
  EXPECT_EQ(seen.window_label, "widget");
  EXPECT_EQ(seen.webview_label, "widget");
  EXPECT_EQ(seen.window, widget_);
  // The entry shows the granted pattern, not the page's address: port 5173 is matched by the `*`.
  EXPECT_EQ(seen.entry_origins, std::vector<std::string>{"http://localhost:*"});
}

TEST_F(PageCommandRoute, RefusesBeforeAnyHandlerWithTheCommandAsSent) {
  struct Case {
    const char* name;
    WindowId window;
    std::string_view command;
  };
  // Each row spoils one thing about a request that the test above sees granted: the label, the
  // origin, the case of the name, or the window id.
  const std::vector<Case> cases{
      {"ungranted window label", other_, "hide_widget"},
      {"ungranted origin, as the web view shows it", evil_, "hide_widget"},
      {"ungranted name from a granted page", widget_, "Hide_widget"},
      {"no window with that id", 999, "hide_widget"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(send(row.window, row.command),
              fmt::format("error: Command {} not allowed by ACL", row.command));
  }
  // Set only after the rows, since an unreadable address would have refused them all for this
  // reason instead of their own.
  app_.desktop->set_failing(headless::Operation::page_url, true);
  EXPECT_EQ(send(widget_, "hide_widget"), "error: Command hide_widget not allowed by ACL")
      << "a page whose address cannot be read is refused";
  EXPECT_TRUE(log_->seen.empty());
}

TEST_F(PageCommandRoute, ADeclinedCommandIsAnsweredNotFoundOnceAndOnlyThen) {
  log_->handling = Handling::decline;
  EXPECT_EQ(send(widget_, "widget_menx"), "error: Command widget_menx not found");
  log_->handling = Handling::answer_and_decline;
  EXPECT_EQ(send(widget_, "widget_menx"), "error: handled")
      << "a handler's own answer is never followed by a second one";
  log_->handling = Handling::keep_unanswered;
  EXPECT_EQ(send(widget_, "hide_widget"),
            "error: Command hide_widget was dropped without an answer");
  // One entry for each command sent, so a declined command is not offered to the handler a second
  // time.
  EXPECT_EQ(log_->seen.size(), 3U);
}

TEST_F(PageCommandRoute, GroupCommandsNeverReachTheApplicationsHandler) {
  // The handling is still `answer`, so a "null" here would mean that the application's handler had
  // been asked.
  EXPECT_EQ(send(widget_, "plugin:demo|run"),
            "error: Command plugin:demo|run is granted but the toolkit does not carry out this "
            "operation");
  EXPECT_TRUE(log_->seen.empty());
}

}  // namespace
}  // namespace trellis
