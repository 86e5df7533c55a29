/*
 * Checks how a requested height becomes the widget's size and position. The first three tests
 * cover the arithmetic in order: limiting and rounding the height, scaling it to physical pixels,
 * and finding a y that keeps the window on its monitor. The remaining tests send the widget_fit
 * command through the dispatcher from the page of "main" and compare the reply and the simulated
 * windows. The large table reuses one widget, so its loop restores position, size and focusability
 * before each call.
 */
#include "commands/widget_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "commands/dispatch.hpp"
#include "platform/core/window.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using trellis::Monitor;
using trellis::PhysicalPosition;
using trellis::headless::Operation;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// Gives both rectangles the same values, at x 0 and 1920 wide. A test in which the usable area
// differs from the full monitor has to build its Monitor by hand.
Monitor monitor_at(std::int32_t y, std::uint32_t height, double scale = 1.0) {
  return Monitor{"test", {0, y}, {1920, height}, {0, y}, {1920, height}, scale};
}

// Infinite requests end at the nearer limit, and results are whole numbers, which makes exact
// comparison of doubles valid here. A half goes up, as in 200.5 to 201, while 400.49 goes down to
// 400.
TEST(FittedHeight, LimitsTo200Through760AndRoundsHalvesAwayFromZero) {
  const std::vector<std::pair<double, double>> cases{
      {150, 200},
      {-5, 200},
      {1000, 760},
      {200.4, 200},
      {399.5, 400},
      {200.5, 201},
      {400.49, 400},
      {759.6, 760},
      {-std::numeric_limits<double>::infinity(), 200},
      {std::numeric_limits<double>::infinity(), 760}};
  for (const auto& [requested, fitted] : cases) {
    EXPECT_EQ(brindell::fitted_height(requested), fitted) << requested;
  }
}

// A missing scale leaves the fitted height as it is, so 401 stays 401. A product outside 32 bits
// stops at the nearest limit: 760 times 1e10 gives kInt32Max. NaN gives 0.
TEST(TargetHeight, ScalesRoundsAndSaturatesTo32Bits) {
  struct Case {
    double fitted;
    std::optional<double> scale;
    std::int32_t target;
  };
  const std::vector<Case> cases{
      {401, 1.25, 501},  // 501.25
      {401, 1.5, 602},   // 601.5, away from zero
      {203, 1.5, 305},   // 304.5, away from zero, not to the even neighbour
      {401, std::nullopt, 401}, {760, 1e10, kInt32Max},
      {760, -1e10, kInt32Min},  {760, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& row : cases) {
    // Prints -1 for a missing scale.
    EXPECT_EQ(brindell::target_height(row.fitted, row.scale), row.target)
        << row.fitted << " at " << row.scale.value_or(-1);
  }
}

// The new y is the monitor's bottom minus the target height, but not less than its top. At y 900
// with height 400 the window would end at 1300, so it moves to 1080 - 400 = 680. With height 1200
// the result would be -120, and the top, 0, is used instead.
TEST(PositionOnMonitor, MovesUpToTheBottomButNeverAboveTheTopEvenAtThe32BitEdges) {
  struct Case {
    const char* name;
    PhysicalPosition window;
    std::int32_t target;
    Monitor monitor;
    std::optional<std::int32_t> y;  // None: not moved.
  };
  // The rows near the limits need sums wider than 32 bits. In "sum beyond 32 bits" the window
  // would end at 2147484600, past kInt32Max, and the monitor ends at 2147483600. Subtracting 1000
  // gives 2147482600, above the top, so y becomes 2147483000.
  const std::vector<Case> cases{
      {"reaches below", {7, 900}, 400, monitor_at(0, 1080), 680},
      {"taller than the monitor", {7, 900}, 1200, monitor_at(0, 1080), 0},
      {"ends exactly at the bottom", {7, 680}, 400, monitor_at(0, 1080), std::nullopt},
      {"monitor above the origin", {7, -100}, 400, monitor_at(-1080, 1080), -400},
      {"bottom beyond 32 bits",
       {7, 2147483000},
       kInt32Max,
       monitor_at(2147483000, 4000000000U),
       std::nullopt},
      {"sum beyond 32 bits", {7, 2147483600}, 1000, monitor_at(2147483000, 600), 2147483000},
      {"top at the lowest value", {7, kInt32Max}, kInt32Max, monitor_at(kInt32Min, 100), kInt32Min},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto moved = brindell::position_on_monitor(row.window, row.target, row.monitor);
    ASSERT_EQ(moved.has_value(), row.y.has_value());
    // Rows that expect no move end here, since there is no position to read.
    if (!moved) continue;
    EXPECT_EQ(moved->x, row.window.x);
    EXPECT_EQ(moved->y, *row.y);
    // Whatever the exact y, a moved window starts no higher than the monitor's top and is never
    // pushed downwards.
    EXPECT_GE(moved->y, row.monitor.position.y);
    EXPECT_LE(moved->y, row.window.y);
  }
}

// The program's widget and a "main" window on the simulated desktop; the test
// thread is the event-loop thread, so window requests are carried out at once.
class WidgetFit : public ::testing::Test {
 protected:
  // The widget starts unfocusable and without focus, so focus seen later must come from a test
  // step or the command. A window that cannot be created makes value() throw, which fails the test
  // before its body runs.
  WidgetFit() : app_(brindell::testing::build_headless_app(trellis::create_application_builder())) {
    trellis::WindowOptions options;
    options.label = "main";
    main_ = trellis::build_webview_window(app_.handle(), options).value();
    options.label = "widget";
    options.inner_size = {340, 400};
    options.focusable = false;
    options.focus_on_create = false;
    widget_ = trellis::build_webview_window(app_.handle(), options).value();
  }

  // Runs the command from the page of "main" and gives its answer.
  std::string fit(trellis::Json arguments) {
    // Lives only for this call, so the reply has to arrive before the dispatch returns.
    trellis::testing::ReplyRecorder recorder;
    EXPECT_TRUE(brindell::dispatch_command(
        trellis::testing::make_invocation("widget_fit", std::move(arguments), main_, recorder)));
    EXPECT_EQ(recorder.answers().size(), 1U) << "answered before the dispatch returns";
    return recorder.last();
  }

  // Declared before the windows, so it is constructed first and destroyed last.
  brindell::testing::HeadlessApp app_;
  std::optional<trellis::Window> main_;
  std::optional<trellis::Window> widget_;
};

// Each row describes the desktop before the call, the arguments, at most one failing operation,
// and the widget expected afterwards. A failing operation changes what can be done but not the
// reply.
TEST_F(WidgetFit, SizesMovesAndFocusesTheWidgetAsTheQueriesAllow) {
  struct Case {
    const char* name;
    // Overwrites the scale stored in the row's monitor, so a different scale has to be given here.
    double scale = 1.0;
    std::optional<Monitor> monitor = monitor_at(0, 1080);
    PhysicalPosition at{40, 900};
    // The widget's logical height before the call; 100 when not given.
    std::optional<double> current = std::nullopt;
    trellis::Json arguments;
    std::optional<Operation> failing = std::nullopt;
    std::uint32_t height = 0;  // The client area's physical height afterwards.
    std::int32_t y = 0;
    bool focusable = false;
    bool focused = false;
  };
  // Move calculations use the target height, not the size actually reached. When the resize fails
  // the widget stays 300 high, yet y is 1080 - 400 = 680. When the scale query fails at scale 2,
  // the target is the unscaled 300, giving y 780, while the logical size of 300 still becomes 600
  // physical pixels. An unchanged height skips the move too, so y stays 900 although the widget
  // reaches below the monitor.
  const std::vector<Case> cases{
      {.name = "moved up to end at the bottom",
       .arguments = {{"height", 400}},
       .height = 400,
       .y = 680},
      {.name = "below the least height",
       .at = {40, 0},
       .arguments = {{"height", 150}},
       .height = 200,
       .y = 0},
      {.name = "a negative height",
       .at = {40, 0},
       .arguments = {{"height", -5}},
       .height = 200,
       .y = 0},
      {.name = "above the greatest height",
       .at = {40, 0},
       .arguments = {{"height", 1000}},
       .height = 760,
       .y = 0},
      {.name = "a fraction rounds down",
       .at = {40, 0},
       .arguments = {{"height", 200.4}},
       .height = 200,
       .y = 0},
      {.name = "a half rounds up",
       .at = {40, 0},
       .arguments = {{"height", 399.5}},
       .height = 400,
       .y = 0},
      {.name = "scale 1.25",
       .scale = 1.25,
       .arguments = {{"height", 401}},
       .height = 501,
       .y = 579},
      {.name = "scale 1.5", .scale = 1.5, .arguments = {{"height", 401}}, .height = 602, .y = 478},
      {.name = "taller than the monitor stops at its top",
       .scale = 2,
       .arguments = {{"height", 600}},
       .height = 1200,
       .y = 0},
      {.name = "ending exactly at the bottom stays",
       .at = {40, 680},
       .arguments = {{"height", 400}},
       .height = 400,
       .y = 680},
      {.name = "the monitor's full height counts",
       .monitor = Monitor{"bar", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1000}, 1.0},
       .at = {40, 600},
       .arguments = {{"height", 480}},
       .height = 480,
       .y = 600},
      {.name = "an unchanged height is neither resized nor moved, but focused",
       .current = 400,
       .arguments = {{"height", 400}, {"focus", true}},
       .height = 400,
       .y = 900,
       .focusable = true,
       .focused = true},
      {.name = "failing scale query: the target is the fitted height",
       .scale = 2,
       .arguments = {{"height", 300}},
       .failing = Operation::window_scale_factor,
       .height = 600,
       .y = 780},
      {.name = "failing size query: the size is always set",
       .current = 400,
       .arguments = {{"height", 400}},
       .failing = Operation::window_inner_size,
       .height = 400,
       .y = 680},
      {.name = "failing resize: still kept on the monitor",
       .current = 300,
       .arguments = {{"height", 400}},
       .failing = Operation::set_window_size,
       .height = 300,
       .y = 680},
      {.name = "failing position query: not moved",
       .arguments = {{"height", 400}},
       .failing = Operation::window_outer_position,
       .height = 400,
       .y = 900},
      {.name = "failing monitor query: not moved",
       .arguments = {{"height", 400}},
       .failing = Operation::current_monitor,
       .height = 400,
       .y = 900},
      {.name = "no monitor: not moved",
       .monitor = std::nullopt,
       .arguments = {{"height", 400}},
       .height = 400,
       .y = 900},
      {.name = "failing move and focus are dropped",
       .arguments = {{"height", 400}, {"focus", true}},
       .failing = Operation::set_window_position,
       .height = 400,
       .y = 900,
       .focusable = true,
       .focused = true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    auto monitor = row.monitor;
    if (monitor) monitor->scale_factor = row.scale;
    // The second argument is the index of the current monitor, or nothing when the row has none.
    app_.desktop->set_monitors(monitor ? std::vector<Monitor>{*monitor} : std::vector<Monitor>{},
                               monitor ? std::optional<std::size_t>(0) : std::nullopt);
    // Undoes what an earlier row may have left behind, since the rows share one widget.
    ASSERT_TRUE(trellis::set_window_focusable(*widget_, false));
    ASSERT_TRUE(trellis::set_window_position(*widget_, row.at));
    // The default of 100 lies below the least fitted height, 200, so a row without a current
    // height always calls for a resize.
    ASSERT_TRUE(trellis::set_window_size(*widget_, {340, row.current.value_or(100)}));
    // Switched on only after the preparation, which uses some of the same operations: a failing
    // set_window_size would already stop the test at the assertion above.
    if (row.failing) app_.desktop->set_failing(*row.failing, true);

    EXPECT_EQ(fit(row.arguments), "null");

    // Switched off again so that the next row can prepare the widget.
    if (row.failing) app_.desktop->set_failing(*row.failing, false);
    const auto widget = app_.desktop->window("widget").value();
    EXPECT_EQ(widget.inner_size.height, row.height);
    // The x coordinate must stay as it was; fitting moves the widget vertically.
    EXPECT_EQ(widget.outer_position, (PhysicalPosition{row.at.x, row.y}));
    EXPECT_EQ(widget.focusable, row.focusable);
    EXPECT_EQ(widget.focused, row.focused);
  }
}

TEST_F(WidgetFit, FocusFalseTakesTheFocusAwayWithoutGivingItElsewhere) {
  // Gives the widget focus first, so that the command has something to take away.
  ASSERT_TRUE(trellis::set_window_focusable(*widget_, true));
  ASSERT_TRUE(trellis::focus_window(*widget_));
  EXPECT_EQ(fit({{"height", 400}, {"focus", false}}), "null");
  EXPECT_FALSE(app_.desktop->window("widget")->focusable);
  EXPECT_FALSE(app_.desktop->window("widget")->focused);
  EXPECT_FALSE(app_.desktop->window("main")->focused);

  // Not given, or null, leaves focusability and focus as they were.
  ASSERT_TRUE(trellis::focus_window(*main_));
  // The heights differ from each other and from the 400 before, so both calls ask for a new size
  // and show that resizing alone does not move the focus.
  for (const auto& arguments :
       {trellis::Json{{"height", 500}}, trellis::Json{{"height", 600}, {"focus", nullptr}}}) {
    EXPECT_EQ(fit(arguments), "null");
    EXPECT_FALSE(app_.desktop->window("widget")->focusable);
    EXPECT_TRUE(app_.desktop->window("main")->focused);
  }
}

// Does not use the fixture, whose constructor would create a widget.
TEST(WidgetFitWithoutWidget, AnswersNoWidgetAndTouchesNothing) {
  auto app = brindell::testing::build_headless_app(trellis::create_application_builder());
  trellis::WindowOptions options;
  options.label = "main";
  // Starts "main" unfocusable and unfocused, so applying the focus request to the calling window
  // by mistake would be noticed.
  options.focusable = false;
  options.focus_on_create = false;
  const auto main = trellis::build_webview_window(app.handle(), options).value();
  trellis::testing::ReplyRecorder recorder;
  // The dispatcher returns true even though the command answers with an error, so its result does
  // not tell whether the command succeeded.
  EXPECT_TRUE(brindell::dispatch_command(trellis::testing::make_invocation(
      "widget_fit", trellis::Json{{"height", 300}, {"focus", true}}, main, recorder)));
  EXPECT_EQ(recorder.last(), "error: no widget");
  const auto after = app.desktop->window("main").value();
  EXPECT_FALSE(after.focusable);
  EXPECT_FALSE(after.focused);
  // The size a window gets when the options give none; the requested height of 300 must not reach
  // "main".
  EXPECT_EQ(after.inner_size, (trellis::PhysicalSize{800, 600}));
}

}  // namespace
