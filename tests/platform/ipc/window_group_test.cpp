// The window and webview groups through the page-command road, on the
// simulated desktop.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/developer_tools.hpp"
#include "platform/core/window.hpp"
#include "platform/headless/headless_desktop.hpp"
#include "platform/ipc/operation_group.hpp"
#include "platform/ipc/route.hpp"
#include "tests/platform/ipc/grant_tables.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/headless_app.hpp"

namespace trellis {
namespace {

// The widget page at a granted origin, beside a second window, on two
// monitors; each command is routed on the event-loop thread, as the backend
// routes a page's.
class WindowGroups : public ::testing::Test {
 protected:
  WindowGroups() {
    auto context = brindell::testing::minimal_context();
    // Grants every operation the groups offer, under names such as "plugin:window|title". An error
    // answer in these tests therefore comes from the operation and not from the access tables, and
    // a new operation needs no change here.
    std::vector<std::string> granted;
    for (const auto& group : page_operation_groups()) {
      for (const auto& operation : group.operations) {
        granted.push_back(fmt::format("plugin:{}|{}", group.name, operation.name));
      }
    }
    context.access = testing::tables_granting(granted);
    // The application can only be built once its access tables are filled, which is why app_ is an
    // optional set in the constructor's body.
    app_.emplace(brindell::testing::build_headless_app(create_application_builder(), std::move(context)));
    // The second monitor begins at x 1920, where the first ends, and has no name and another
    // scale. The final 0 makes the first one the primary.
    desktop().set_monitors({Monitor{"headless-1", {0, 0}, {1920, 1080}, {0, 40}, {1920, 1040}, 1.0},
                            Monitor{"", {1920, 0}, {2560, 1440}, {1920, 0}, {2560, 1400}, 1.5}},
                           0);
    // The fractions are there on purpose: the cursor is answered as 2000 and 10, so they are cut
    // off, where rounding would give 2001.
    desktop().set_cursor({2000.75, 10.25});
    WindowOptions widget;
    widget.label = "widget";
    widget.url = "http://localhost:5173/widget";
    widget.title = "Brindell";
    widget.inner_size = {340, 400};
    widget.position = LogicalPosition{100, 200};
    // This also decides two later answers: the widget is not maximizable, and the maximize toggle
    // leaves it as it is.
    widget.resizable = false;
    widget.decorations = false;
    widget.always_on_top = true;
    widget_ = build_webview_window(app_->handle(), widget).value().id();
    WindowOptions main;
    main.label = "main";
    main.url = "https://app.brindell.example/";
    main.title = "Brindell main";
    // 2000 lies to the right of 1920, so this window is on the second monitor and has the scale
    // 1.5.
    main.position = LogicalPosition{2000, 100};
    main.visible = false;
    // Made after the widget but without taking the focus, so that the widget is still the focused
    // window.
    main.focus_on_create = false;
    (void)build_webview_window(app_->handle(), main).value();
  }

  headless::HeadlessDesktop& desktop() { return *app_->desktop; }

  // What the widget page receives: the JSON text, or "error: TEXT".
  std::string send(const std::string& command, Json arguments) {
    testing::ReplyRecorder recorder;
    route_page_command(app_->handle(), widget_, command, std::move(arguments), recorder.sink());
    // Reads the answer without waiting for it. If none had come, this would be "none", which no
    // test expects.
    return recorder.last();
  }

  struct Case {
    std::string command;
    Json arguments;
    std::string answer;
  };

  // The cases run in the order given, on the same desktop, so a later one sees what an earlier one
  // changed.
  void expect_answers(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(send(c.command, c.arguments), c.answer) << c.command << " " << c.arguments.dump();
  }

  std::optional<brindell::testing::HeadlessApp> app_;
  WindowId widget_ = 0;
};

const Json kWidget{{"label", "widget"}};
const Json kMain{{"label", "main"}};

// Answers are compared as text, so the keys stand in alphabetical order, and the scale keeps its
// decimal while positions and sizes are whole numbers.
const std::string kPrimary =
    R"({"name":"headless-1","position":{"x":0,"y":0},"scaleFactor":1.0,"size":{"height":1080,"width":1920},)"
    R"("workArea":{"position":{"x":0,"y":40},"size":{"height":1040,"width":1920}}})";
// The monitor's empty name is answered as null.
const std::string kSecond =
    R"({"name":null,"position":{"x":1920,"y":0},"scaleFactor":1.5,"size":{"height":1440,"width":2560},)"
    R"("workArea":{"position":{"x":1920,"y":0},"size":{"height":1400,"width":2560}}})";

TEST_F(WindowGroups, EachWindowOperationAnswersAsTheWindowIsNow) {
  // A monitor holds its left and top edge but not its right and bottom one: x 1920 is on the
  // second monitor, 1919.5 still on the first. The point 0, 1440 is below the first and left of
  // the second, so the answer is null, not an error. The toggle near the end also answers null,
  // although it changes nothing on the widget.
  expect_answers({
      {"plugin:window|get_all_windows", Json::object(), R"(["main","widget"])"},
      {"plugin:window|scale_factor", kWidget, "1.0"},
      {"plugin:window|scale_factor", kMain, "1.5"},
      {"plugin:window|inner_position", kWidget, R"({"x":100,"y":200})"},
      {"plugin:window|outer_position", kMain, R"({"x":2000,"y":100})"},
      {"plugin:window|inner_size", kWidget, R"({"height":400,"width":340})"},
      {"plugin:window|outer_size", kWidget, R"({"height":400,"width":340})"},
      {"plugin:window|is_fullscreen", kWidget, "false"},
      {"plugin:window|is_minimized", kWidget, "false"},
      {"plugin:window|is_maximized", kWidget, "false"},
      {"plugin:window|is_focused", kWidget, "true"},
      {"plugin:window|is_focused", kMain, "false"},
      {"plugin:window|is_decorated", kWidget, "false"},
      {"plugin:window|is_decorated", kMain, "true"},
      {"plugin:window|is_resizable", kWidget, "false"},
      {"plugin:window|is_maximizable", kWidget, "false"},
      {"plugin:window|is_maximizable", kMain, "true"},
      {"plugin:window|is_minimizable", kWidget, "true"},
      {"plugin:window|is_closable", kWidget, "true"},
      {"plugin:window|is_visible", kWidget, "true"},
      {"plugin:window|is_visible", kMain, "false"},
      {"plugin:window|is_enabled", kWidget, "true"},
      {"plugin:window|is_always_on_top", kWidget, "true"},
      {"plugin:window|is_always_on_top", kMain, "false"},
      {"plugin:window|title", kMain, R"("Brindell main")"},
      {"plugin:window|theme", kWidget, R"("light")"},
      {"plugin:window|current_monitor", kWidget, kPrimary},
      {"plugin:window|current_monitor", kMain, kSecond},
      {"plugin:window|primary_monitor", Json::object(), kPrimary},
      {"plugin:window|monitor_from_point", {{"x", 1920}, {"y", 0}}, kSecond},
      {"plugin:window|monitor_from_point", {{"x", 1919.5}, {"y", 1079.5}}, kPrimary},
      {"plugin:window|monitor_from_point", {{"x", -1}, {"y", 0}}, "null"},
      {"plugin:window|monitor_from_point", {{"x", 0}, {"y", 1440}}, "null"},
      {"plugin:window|available_monitors", Json::object(), "[" + kPrimary + "," + kSecond + "]"},
      {"plugin:window|cursor_position", Json::object(), R"({"x":2000,"y":10})"},
      {"plugin:window|activity_name", kWidget, "error: unsupported on this desktop"},
      {"plugin:window|scene_identifier", kWidget, "error: unsupported on this desktop"},
      {"plugin:window|internal_toggle_maximize", kWidget, "null"},
      {"plugin:window|start_dragging", kWidget, "null"},
  });
  // Read only after the cases have run, because the toggle and the drag are among them and their
  // null answers do not tell what they did.
  const auto widget = desktop().window("widget");
  EXPECT_FALSE(widget->maximized) << "a window that cannot be resized is not maximized";
  EXPECT_EQ(widget->drags, 1);
}

TEST_F(WindowGroups, TheMaximizeToggleMaximizesAndGivesBack) {
  // The main window was not made unresizable, so here the same toggle takes effect, and the second
  // one undoes the first.
  expect_answers({
      {"plugin:window|internal_toggle_maximize", kMain, "null"},
      {"plugin:window|is_maximized", kMain, "true"},
      {"plugin:window|internal_toggle_maximize", kMain, "null"},
      {"plugin:window|is_maximized", kMain, "false"},
  });
}

TEST_F(WindowGroups, BadArgumentsAndMissingWindowsAreRejected) {
  // A missing key and a null value are different errors: null counts as a value of the wrong type.
  // Labels are matched exactly, so "Widget" does not find "widget", and the string "1" is not
  // taken for a number. A missing label is reported even by activity_name, which would otherwise
  // answer that it is unsupported.
  expect_answers({
      {"plugin:window|title", Json::object(), "error: command plugin:window|title missing required key label"},
      {"plugin:window|is_visible", {{"label", 7}},
       "error: invalid args `label` for command `plugin:window|is_visible`: invalid type: integer `7`, "
       "expected a string"},
      {"plugin:window|inner_size", {{"label", "Widget"}}, "error: no window is labelled \"Widget\""},
      {"plugin:window|is_focused", {{"label", "gone"}}, "error: no window is labelled \"gone\""},
      {"plugin:window|start_dragging", {{"label", nullptr}},
       "error: invalid args `label` for command `plugin:window|start_dragging`: invalid type: null, "
       "expected a string"},
      {"plugin:window|activity_name", Json::object(),
       "error: command plugin:window|activity_name missing required key label"},
      {"plugin:window|monitor_from_point", {{"x", 1}}, "error: command plugin:window|monitor_from_point missing required key y"},
      {"plugin:window|monitor_from_point", {{"x", "1"}, {"y", 1}},
       "error: invalid args `x` for command `plugin:window|monitor_from_point`: invalid type: string \"1\", "
       "expected f64"},
      {"plugin:webview|webview_size", {{"label", "nobody"}}, "error: no window is labelled \"nobody\""},
      {"plugin:webview|webview_position", Json::object(),
       "error: command plugin:webview|webview_position missing required key label"},
  });
}

TEST_F(WindowGroups, WhatTheDesktopCannotDoIsAnErrorAnswer) {
  desktop().set_failing(headless::Operation::start_dragging, true);
  // Makes the reading of a window's state fail. The maximize toggle is among the commands below
  // because it fails along with the plain questions.
  desktop().set_failing(headless::Operation::window_properties, true);
  desktop().set_failing(headless::Operation::available_monitors, true);
  for (const char* command : {"plugin:window|start_dragging", "plugin:window|is_focused", "plugin:window|theme",
                              "plugin:window|internal_toggle_maximize"}) {
    // Only the start is compared, since the rest of the text carries the number of the operation
    // that failed.
    EXPECT_TRUE(send(command, kWidget).starts_with("error: simulated failure")) << command;
  }
  // The point is on the first monitor, so only the failure to list the monitors can keep it from
  // being found.
  EXPECT_TRUE(send("plugin:window|monitor_from_point", {{"x", 1}, {"y", 1}}).starts_with("error: simulated failure"));
  // A drag that the desktop refused must not be counted as one.
  EXPECT_EQ(desktop().window("widget")->drags, 0);
}

TEST_F(WindowGroups, TheWebviewOperations) {
  // A web view's position is counted from its own window, so it is 0, 0 although the widget stands
  // at 100, 200. The main window was given no size, and 800 by 600 is what it gets by default.
  expect_answers({
      {"plugin:webview|get_all_webviews", Json::object(),
       R"([{"label":"main","windowLabel":"main"},{"label":"widget","windowLabel":"widget"}])"},
      {"plugin:webview|webview_position", kWidget, R"({"x":0,"y":0})"},
      {"plugin:webview|webview_size", kWidget, R"({"height":400,"width":340})"},
      {"plugin:webview|webview_size", kMain, R"({"height":600,"width":800})"},
  });
  // Developer tools open and close in a build that has them, and only there.
  if constexpr (developer_tools_enabled()) {
    // No label is sent: the toggle works on the page that asks. The first call opens the tools and
    // the second closes them again.
    EXPECT_EQ(send("plugin:webview|internal_toggle_devtools", Json::object()), "null");
    EXPECT_TRUE(desktop().window("widget")->developer_tools_open);
    EXPECT_FALSE(desktop().window("main")->developer_tools_open) << "only the page's own web view";
    EXPECT_EQ(send("plugin:webview|internal_toggle_devtools", Json::object()), "null");
    EXPECT_FALSE(desktop().window("widget")->developer_tools_open);
  } else {
    // The page is told of the refusal instead of getting a null that would look like success.
    EXPECT_EQ(send("plugin:webview|internal_toggle_devtools", Json::object()),
              "error: developer tools are not enabled in this build");
    EXPECT_FALSE(desktop().window("widget")->developer_tools_open);
  }
}

}  // namespace
}  // namespace trellis
