/*
 * Runs the whole shell on a simulated desktop and checks how it answers menu clicks, window moves
 * and close requests. Each test passes run_shell a script that queues user actions, with then
 * placing checks between them in the same order. The script must bring about the end of the loop,
 * by exit_application or by an action that quits, and run_shell returns the exit code. Results are
 * kept in locals declared before the run, so they can be compared after it.
 */
#include <gtest/gtest.h>

#include "platform/core/window.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace {

using brindell::testing::IsolatedHome;
using brindell::testing::run_shell;
using brindell::testing::then;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

TEST(MenuEvents, ToggleHidesAVisibleWidgetAndShowsAHiddenOneWithoutFocus) {
  IsolatedHome home;
  std::vector<bool> visible;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              desktop.user_click_menu_item("toggle");
              then(desktop, [&] { visible.push_back(desktop.window("widget")->visible); });
              desktop.user_click_menu_item("toggle");
              then(desktop, [&] {
                visible.push_back(desktop.window("widget")->visible);
                // Showing the widget from the menu must not take the keyboard from the program the
                // user is working in.
                EXPECT_FALSE(desktop.window("widget")->focused);
                // A failing visibility query shows the widget.
                desktop.set_failing(Operation::is_window_visible, true);
                (void)trellis::hide_window(*trellis::find_window(app, "widget"));
              });
              // Handled after the block above, so the widget is hidden and the visibility query
              // fails. Were the failure taken for visible, this click would hide the widget and
              // the last entry would be false.
              desktop.user_click_menu_item("toggle");
              then(desktop, [&] {
                visible.push_back(desktop.window("widget")->visible);
                trellis::exit_application(app, 0);
              });
            }),
            0);
  EXPECT_EQ(visible, (std::vector<bool>{false, true, true}));
}

TEST(MenuEvents, OpenLaunchesTheBrowserAtTodayAndVersionDoesNothing) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  std::vector<std::string> launches;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              desktop.user_click_menu_item("version");
              // Menu identifiers are matched with their case: of the three clicks only the
              // lowercase open may launch the browser, hence the single address expected below.
              desktop.user_click_menu_item("Open");
              desktop.user_click_menu_item("open");
              then(desktop, [&] {
                launches = desktop.snapshot().browser_launches;
                trellis::exit_application(app, 0);
              });
            }),
            0);
  EXPECT_EQ(launches, (std::vector<std::string>{"https://app.brindell.example/#today"}));
}

TEST(MenuEvents, QuitEndsTheLoopWithZeroAndSavesThePosition) {
  IsolatedHome home;
  // The script has no exit_application of its own, so the run can end only through the quit item's
  // handler.
  EXPECT_EQ(run_shell({}, [&](const trellis::ApplicationHandle&, HeadlessDesktop& desktop) {
              desktop.user_click_menu_item("quit");
            }),
            0);
  EXPECT_NE(brindell::testing::read_file(home.window_state_file()).find("\"widget\""),
            std::string::npos);
}

TEST(WindowEvents, MovingTheWidgetSavesItsPositionAndOtherWindowsSaveNothing) {
  IsolatedHome home;
  std::string after_other_move;
  std::string after_widget_move;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              trellis::WindowOptions options;
              options.label = "main";
              ASSERT_TRUE(trellis::build_webview_window(app, options));
              // Removed after main is built, so whatever the file holds later was written because
              // of the moves and not during startup.
              std::filesystem::remove(home.window_state_file());
              desktop.user_move_window(*desktop.window_id("main"), {10, 10});
              then(desktop, [&] {
                after_other_move = brindell::testing::read_file(home.window_state_file());
              });
              // Queued behind the first check, so that check sees the effect of moving main alone.
              desktop.user_move_window(*desktop.window_id("widget"), {500, 120});
              then(desktop, [&] {
                after_widget_move = brindell::testing::read_file(home.window_state_file());
                trellis::exit_application(app, 0);
              });
            }),
            0);
  // An empty string here means the file was not written again after its removal.
  EXPECT_EQ(after_other_move, "");
  // The numbers differ from the 10 and 10 given to main, so a match can come only from the
  // widget's move.
  EXPECT_NE(after_widget_move.find("\"x\": 500"), std::string::npos) << after_widget_move;
  EXPECT_NE(after_widget_move.find("\"y\": 120"), std::string::npos) << after_widget_move;
}

TEST(WindowEvents, ClosingTheWidgetQuitsWithoutDestroyingIt) {
  IsolatedHome home;
  // Starts as false, so the test also fails if after_exit does not run.
  bool widget_still_there = false;
  brindell::testing::ShellOptions options;
  // Looks at the desktop once the loop has ended; a destroyed widget would no longer be found by
  // its label.
  options.after_exit = [&](HeadlessDesktop& desktop) { widget_still_there = desktop.window("widget").has_value(); };
  EXPECT_EQ(run_shell(options, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              desktop.user_close_window(*desktop.window_id("widget"));
              // Runs only if the quit routine did not end the loop first.
              then(desktop, [&] { trellis::exit_application(app, 5); });
            }),
            0);
  EXPECT_TRUE(widget_still_there);
}

TEST(WindowEvents, ClosingMainHidesItAndTheProgramGoesOn) {
  IsolatedHome home;
  std::optional<trellis::headless::SimulatedWindow> main_window;
  EXPECT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              trellis::WindowOptions options;
              options.label = "main";
              ASSERT_TRUE(trellis::build_webview_window(app, options));
              // The close request must be turned into a hide. The block queued after it still has
              // to run, and its exit code of 3, unlike the 0 of a normal quit, shows that the loop
              // went on.
              desktop.user_close_window(*desktop.window_id("main"));
              then(desktop, [&] {
                main_window = desktop.window("main");
                trellis::exit_application(app, 3);
              });
            }),
            3);
  // A value here means the window still existed after the close request, so being invisible comes
  // from hiding and not from destruction.
  ASSERT_TRUE(main_window);
  EXPECT_FALSE(main_window->visible);
}

}  // namespace
