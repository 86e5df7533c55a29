/*
 * Tests how the pointer is followed over the widget window, first the edge and offset arithmetic
 * by itself, then whole ticks against a simulated desktop. A test places the cursor, runs
 * hover_tick, and reads back the events that the simulated window recorded. The HoverState passed
 * to each tick holds the last known result, so a tick is judged by what came before it as well as
 * by where the cursor is. The widget must be added before a tick can report anything. The last
 * test ticks from a second thread while the event loop runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/window.hpp"
#include "platform/events/events.hpp"
#include "platform/lib/saturate.hpp"
#include "shell/hover_tracker.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using brindell::HoverState;
using brindell::hover_tick;
using brindell::testing::build_headless_app;
using trellis::headless::Operation;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// In the wrapped-window case below, the left edge is kMax - 10 and the width 20, so the right edge
// comes out at kMin + 9. No cursor can be at or past the left edge and also before that right
// edge.
TEST(HoverArithmetic, EdgesWrapInThirtyTwoBits) {
  EXPECT_EQ(brindell::far_edge(100, 340), 440);
  EXPECT_EQ(brindell::far_edge(kMax, 1), kMin);
  EXPECT_EQ(brindell::far_edge(-10, 0xFFFFFFFFU), -11);  // The width read as -1.
  // A window whose right edge wrapped around has no inside.
  EXPECT_FALSE(brindell::cursor_inside({kMax - 5.0, 0}, {kMax - 10, 0}, {20, 20}));
  // Comparisons with NaN are false, so a cursor without a usable x must count as outside.
  EXPECT_FALSE(brindell::cursor_inside({std::nan(""), 5}, {0, 0}, {20, 20}));
}

TEST(HoverArithmetic, RoundsHalvesAwayFromZeroAndSaturates) {
  // An offset is the distance from the window's corner divided by the scale, then rounded: 2.5
  // gives 3 and -2.5 gives -3, so both directions behave alike.
  EXPECT_EQ(brindell::logical_offset(2.5, 0, 1.0), 3);
  EXPECT_EQ(brindell::logical_offset(-2.5, 0, 1.0), -3);
  EXPECT_EQ(trellis::saturate_to_int32(3e9), kMax);
  EXPECT_EQ(trellis::saturate_to_int32(-3e9), kMin);
  // Both limits are exactly representable as a double, so they must come through unchanged rather
  // than be treated as overflow.
  EXPECT_EQ(trellis::saturate_to_int32(2147483647.0), kMax);
  EXPECT_EQ(trellis::saturate_to_int32(-2147483648.0), kMin);
  // NaN has no nearest integer, and converting it directly would be undefined behaviour in C++, so
  // zero is the agreed result.
  EXPECT_EQ(trellis::saturate_to_int32(std::nan("")), 0);
  EXPECT_EQ(trellis::saturate_to_int32(-7.0), -7);
}

// The widget window's outer corner is at (100, 200), its size 340 x 400.
class HoverTick : public ::testing::Test {
 protected:
  HoverTick() : test_app_(build_headless_app(trellis::create_application_builder())) {}

  // The ASSERT here only leaves this helper, not the calling test. Tests call it explicitly, and
  // not from the constructor, because one of them needs ticks without a window.
  void add_widget() {
    trellis::WindowOptions options;
    options.label = "widget";
    options.position = trellis::LogicalPosition{100, 200};
    options.inner_size = {340, 400};
    auto window = trellis::build_webview_window(app(), options);
    ASSERT_TRUE(window);
    widget_ = *window;
    // The widget's page listens for the events, as the web application's page does.
    (void)trellis::listen_on_page(app(), widget_->id(), {}, "widget-hover", 1);
  }

  // One monitor under the widget with the given scale factor.
  void set_scale(double scale) {
    // At 4000 x 4000 the monitor holds the whole widget, whose far corner is at 440, 600, so just
    // the scale factor varies between cases.
    trellis::Monitor monitor;
    monitor.size = {4000, 4000};
    monitor.work_area_size = monitor.size;
    monitor.scale_factor = scale;
    desktop().set_monitors({monitor}, 0);
  }

  // Ticks on the event-loop thread, where every query is answered at once.
  void tick_at(double x, double y) {
    desktop().set_cursor({x, y});
    hover_tick(app(), state_);
  }

  // Returns every payload since the window was created, oldest first, and an empty list when there
  // is no widget. Callers that share one window across cases have to compare counts.
  [[nodiscard]] std::vector<std::string> payloads() const {
    std::vector<std::string> texts;
    if (auto window = test_app_.desktop->window("widget")) {
      for (const auto& event : window->events) {
        EXPECT_EQ(event.name, "widget-hover");
        texts.push_back(event.payload);
      }
    }
    return texts;
  }

  [[nodiscard]] trellis::ApplicationHandle app() const { return test_app_.handle(); }
  [[nodiscard]] trellis::headless::HeadlessDesktop& desktop() const { return *test_app_.desktop; }

  // Declared first and so destroyed last, after the window handle and the state below.
  brindell::testing::HeadlessApp test_app_;
  std::optional<trellis::Window> widget_;
  // The default state means outside: a first tick beyond the window's edge sends nothing and
  // leaves it as it is.
  HoverState state_;
};

// One tick with its starting state and outcome. An empty `failing` lets every query succeed, and
// an empty `payload` means that no event may be sent. `after` is checked in both situations.
struct TickCase {
  const char* what;
  HoverState before;
  double scale;
  std::optional<Operation> failing;
  double x;
  double y;
  std::optional<std::string> payload;
  HoverState after;
};

TEST_F(HoverTick, OneTickFromAGivenState) {
  const HoverState fresh;
  const double nan = std::nan("");
  // Left and top edges belong to the window, right and bottom ones do not. At scale 2, x = 103
  // gives (103 - 100) / 2 = 1.5, rounded to 2. A failing scale query counts as scale 1, so 150
  // gives 50. With scale zero, 50 / 0 saturates to kMax and 0 / 0 becomes 0. Movement outside
  // keeps the old state, {7, 8} here, and any other failing query leaves state and events
  // untouched.
  const std::vector<TickCase> cases = {
      {"left edge", fresh, 1.0, {}, 100, 300, R"({"inside":true,"x":0,"y":100})", {true, 0, 100}},
      {"top edge", fresh, 1.0, {}, 150, 200, R"({"inside":true,"x":50,"y":0})", {true, 50, 0}},
      {"right edge", fresh, 1.0, {}, 440, 300, {}, fresh},
      {"bottom edge", fresh, 1.0, {}, 150, 600, {}, fresh},
      {"half a pixel in", fresh, 1.0, {}, 439.5, 599.5, R"({"inside":true,"x":340,"y":400})",
       {true, 340, 400}},
      {"leaving to the left", {true, 5, 5}, 1.0, {}, 90, 300, R"({"inside":false,"x":-10,"y":100})",
       {false, -10, 100}},
      {"resting", {true, 0, 100}, 1.0, {}, 100, 300, {}, {true, 0, 100}},
      {"moving about outside", {false, 7, 8}, 1.0, {}, 0, 0, {}, {false, 7, 8}},
      {"back in at the last place", {false, 0, 100}, 1.0, {}, 100, 300,
       R"({"inside":true,"x":0,"y":100})", {true, 0, 100}},
      {"scale 2, 3 px in", fresh, 2.0, {}, 103, 204, R"({"inside":true,"x":2,"y":2})", {true, 2, 2}},
      {"scale 2, 3 px left", {true, 2, 2}, 2.0, {}, 97, 204, R"({"inside":false,"x":-2,"y":2})",
       {false, -2, 2}},
      {"scale 1.5", fresh, 1.5, {}, 200, 300, R"({"inside":true,"x":67,"y":67})", {true, 67, 67}},
      {"scale query failing", fresh, 2.0, Operation::window_scale_factor, 150, 350,
       R"({"inside":true,"x":50,"y":150})", {true, 50, 150}},
      {"zero scale", fresh, 0.0, {}, 150, 200, R"({"inside":true,"x":2147483647,"y":0})",
       {true, kMax, 0}},
      {"zero scale, left", {true, 1, 1}, 0.0, {}, 90, 250,
       R"({"inside":false,"x":-2147483648,"y":2147483647})", {false, kMin, kMax}},
      {"cursor not a number", {true, 1, 1}, 1.0, {}, nan, 300, R"({"inside":false,"x":0,"y":100})",
       {false, 0, 100}},
      {"visibility failing", {true, 1, 1}, 1.0, Operation::is_window_visible, 0, 0, {}, {true, 1, 1}},
      {"cursor failing", {true, 1, 1}, 1.0, Operation::cursor_position, 0, 0, {}, {true, 1, 1}},
      {"position failing", {true, 1, 1}, 1.0, Operation::window_outer_position, 0, 0, {}, {true, 1, 1}},
      {"size failing", {true, 1, 1}, 1.0, Operation::window_outer_size, 0, 0, {}, {true, 1, 1}},
  };
  add_widget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window is shared by the cases and keeps its events, so each case looks only at what was
    // added since this count.
    const auto earlier = payloads().size();
    set_scale(c.scale);
    // The failure is switched on for this one tick and off again below, or it would leak into the
    // following cases.
    if (c.failing) desktop().set_failing(*c.failing, true);
    state_ = c.before;
    tick_at(c.x, c.y);
    if (c.failing) desktop().set_failing(*c.failing, false);
    const auto sent = payloads();
    if (c.payload) {
      // Must be an ASSERT: back() on an empty list would be undefined.
      ASSERT_EQ(sent.size(), earlier + 1);
      EXPECT_EQ(sent.back(), *c.payload);
    } else {
      EXPECT_EQ(sent.size(), earlier);
    }
    EXPECT_EQ(state_, c.after);
  }
}

TEST_F(HoverTick, RestingCursorSendsOneEvent) {
  add_widget();
  tick_at(120, 220);
  tick_at(120, 220);
  // One pixel is enough for a new event, as the offset goes from 20 to 21. The repeated ticks
  // around it add none.
  tick_at(121, 220);
  tick_at(121, 220);
  EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"inside":true,"x":20,"y":20})",
                                                  R"({"inside":true,"x":21,"y":20})"}));
}

TEST_F(HoverTick, WhileHiddenNothingIsSentAndShowingComparesWithBefore) {
  add_widget();
  tick_at(120, 220);
  ASSERT_TRUE(trellis::hide_window(*widget_));
  tick_at(120, 220);
  // The cursor has left, but a tick on a hidden window also leaves the state alone, so it still
  // says inside at 20, 20.
  tick_at(0, 0);
  EXPECT_EQ(payloads().size(), 1U);
  ASSERT_TRUE(trellis::show_window(*widget_));
  // Compared with the state from before hiding, this is a departure: 0 - 100 and 0 - 200 give the
  // offsets -100 and -200.
  tick_at(0, 0);
  // Hidden and shown again with the cursor staying over the window: nothing.
  tick_at(120, 220);
  ASSERT_TRUE(trellis::hide_window(*widget_));
  ASSERT_TRUE(trellis::show_window(*widget_));
  tick_at(120, 220);
  EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"inside":true,"x":20,"y":20})",
                                                  R"({"inside":false,"x":-100,"y":-200})",
                                                  R"({"inside":true,"x":20,"y":20})"}));
}

TEST_F(HoverTick, AFailedEmitIsNotRepeated) {
  add_widget();
  desktop().set_failing(Operation::deliver_page_event, true);
  tick_at(120, 220);
  // The state moves on although delivery failed, which is why the next tick at the same place
  // counts as resting and sends nothing.
  EXPECT_EQ(state_, (HoverState{true, 20, 20}));
  desktop().set_failing(Operation::deliver_page_event, false);
  tick_at(120, 220);
  EXPECT_TRUE(payloads().empty());
  tick_at(130, 220);
  EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"inside":true,"x":30,"y":20})"}));
}

TEST_F(HoverTick, WithoutAWidgetWindowNothingHappensUntilOneExists) {
  tick_at(120, 220);
  // The tick without a window must not record the cursor's place, or the same position would look
  // like resting once the widget exists.
  EXPECT_EQ(state_, HoverState{});
  add_widget();
  tick_at(120, 220);
  EXPECT_EQ(payloads().size(), 1U);
}

TEST_F(HoverTick, FromItsOwnThreadTheQueriesAndTheEventGoThroughTheLoop) {
  add_widget();
  desktop().set_cursor({120, 220});
  // The thread has its own HoverState and a copy of the handle, so it shares no fixture member
  // with the loop's thread.
  std::thread tracker([app = app()] {
    HoverState state;
    hover_tick(app, state);
    // Queued behind the page's event, so the loop delivers that first.
    trellis::exit_application(app, 0);
  });
  // The loop has to run before the join, since the tick on the other thread waits for it to answer
  // its queries.
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app_.app)), 0);
  tracker.join();
  EXPECT_EQ(payloads(), (std::vector<std::string>{R"({"inside":true,"x":20,"y":20})"}));
}

}  // namespace
