/*
 * Tests the shell's start-up from end to end: window settings, the widget's address, placement,
 * tray, log, and the registered link scheme. Each test isolates its home directory, sets or clears
 * BRINDELL_URL, and runs the shell on a simulated desktop, with the environment and the desktop
 * prepared before setup reads them. Values are copied out while the loop runs and are mostly
 * checked after it has ended. Start-up that must end the process is run in a child process
 * instead.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/core/application.hpp"
#include "platform/core/launch_arguments.hpp"
#include "platform/core/process.hpp"
#include "platform/core/window.hpp"
#include "tests/shell/shell_fixture.hpp"
#include "tests/support/link_log_checks.hpp"

namespace {

using brindell::testing::IsolatedHome;
using brindell::testing::run_shell;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

// The code given here is what run_shell returns, hence the zero expected by the tests that use it.
void quit_now(const trellis::ApplicationHandle& app) { trellis::exit_application(app, 0); }

TEST(Setup, CreatesTheWidgetWindowWithItsSettings) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  // A copy, because the simulated desktop is only within reach while the shell runs. Staying empty
  // would show that the callback never ran.
  std::optional<trellis::headless::SimulatedWindow> widget;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              widget = desktop.window("widget");
              quit_now(app);
            }),
            0);
  ASSERT_TRUE(widget);
  const auto& options = widget->options;
  // With the variable unset, the built-in address applies.
  EXPECT_EQ(widget->url, "https://app.brindell.example/widget");
  EXPECT_EQ(options.title, "Brindell");
  EXPECT_EQ(options.inner_size, (trellis::LogicalSize{340, 400}));
  EXPECT_FALSE(options.resizable);
  EXPECT_FALSE(options.decorations);
  EXPECT_TRUE(options.transparent);
  EXPECT_TRUE(options.always_on_top);
  EXPECT_TRUE(options.skip_taskbar);
  EXPECT_FALSE(options.shadow);
  EXPECT_FALSE(options.focusable);
  EXPECT_TRUE(options.visible_on_all_workspaces);
  EXPECT_TRUE(widget->visible);
  // Setup leaves the position out of the options, so placing the window is a separate step that
  // can fail by itself.
  EXPECT_FALSE(options.position) << "the system places it";
}

TEST(Setup, WidgetAddressFollowsBrindellUrlWithoutTrailingSlashes) {
  IsolatedHome home;
  ::setenv("BRINDELL_URL", "http://localhost:5173///", 1);
  std::string url;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              url = desktop.window("widget")->url;
              quit_now(app);
            }),
            0);
  EXPECT_EQ(url, "http://localhost:5173/widget");
}

TEST(SetupDeathTest, AnAddressThatDoesNotParseEndsStartUpBeforeAnythingIsCreated) {
  struct Case {
    const char* value;
    const char* message;
  };
  for (const Case& c : {Case{"", "relative URL without a base"}, Case{"not a url", "relative URL without a base"},
                        Case{"http://exa mple.com", "invalid host: forbidden code point"}}) {
    SCOPED_TRACE(c.value);
    // Created in the parent, while the child process inherits the environment that points to it.
    IsolatedHome home;
    // The message stands alone: no platform prefix, no other line.
    EXPECT_EXIT(
        {
          ::setenv("BRINDELL_URL", c.value, 1);
          (void)run_shell({}, [&](const trellis::ApplicationHandle&, HeadlessDesktop&) {
            // This line and the one after the run would break the exact match on the error output,
            // so they reveal a start-up that went too far.
            trellis::write_to_stderr("setup returned");
          });
          trellis::write_to_stderr("start-up went on");
          trellis::end_process(9);
        },
        testing::ExitedWithCode(101), fmt::format("^BRINDELL_URL is not a valid URL: {}\n$", c.message));
  }
}

TEST(SetupDeathTest, AnAddressThatDoesNotParseLeavesNoStartLine) {
  IsolatedHome home;
  // The child writes to the same directories, so the parent can look for the log after the child
  // has ended.
  const auto log = home.log_file();
  EXPECT_EXIT(
      {
        ::setenv("BRINDELL_URL", "", 1);
        (void)run_shell({}, [](const trellis::ApplicationHandle&, HeadlessDesktop&) {});
        trellis::end_process(9);
      },
      testing::ExitedWithCode(101), "");
  EXPECT_FALSE(std::filesystem::exists(log)) << "no start line";
}

// `fail_query` makes the lookup of the primary monitor fail although monitors exist. `expected` is
// the window's outer corner in physical pixels.
struct PlacementCase {
  const char* name;
  std::vector<trellis::Monitor> monitors;
  bool fail_query;
  trellis::PhysicalPosition expected;
};

TEST(Setup, DefaultPlacementWhenRestoringFails) {
  // The work area equals the whole monitor at the origin, so no panel or offset enters the
  // expected numbers.
  const auto monitor = [](std::uint32_t w, std::uint32_t h, double scale) {
    return trellis::Monitor{"m", {0, 0}, {w, h}, {0, 0}, {w, h}, scale};
  };
  // The corner lands 360 by 640 logical pixels from the monitor's lower right corner. At scale 1.0
  // that is 1920 - 360 = 1560 and 1080 - 640 = 440. At 1.5 the distances become 540 and 960,
  // giving 2340 and 660. Where no usable monitor or scale is found, the window stays at 64, 64,
  // where the simulated system put it.
  const std::vector<PlacementCase> cases = {
      {"1920x1080 at 1.0", {monitor(1920, 1080, 1.0)}, false, {1560, 440}},
      {"2880x1620 at 1.5", {monitor(2880, 1620, 1.5)}, false, {2340, 660}},
      {"no monitor", {}, false, {64, 64}},
      {"failing query", {monitor(1920, 1080, 1.0)}, true, {64, 64}},
      {"zero scale factor", {monitor(1920, 1080, 0.0)}, false, {64, 64}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IsolatedHome home;
    ::unsetenv("BRINDELL_URL");
    // A malformed file makes the restore fail.
    std::filesystem::create_directories(home.config_dir());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the shell reads it.
    std::ofstream(home.window_state_file()) << "{ not json";
    trellis::PhysicalPosition position;
    brindell::testing::ShellOptions options;
    options.prepare = [&](HeadlessDesktop& desktop) {
      // The second argument is the index of the primary monitor, so an empty list must come with
      // no index.
      desktop.set_monitors(c.monitors, c.monitors.empty() ? std::nullopt : std::optional<std::size_t>(0));
      desktop.set_failing(Operation::primary_monitor, c.fail_query);
    };
    ASSERT_EQ(run_shell(options, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                position = desktop.window("widget")->outer_position;
                quit_now(app);
              }),
              0);
    EXPECT_EQ(position, c.expected);
  }
}

// Both runs share one home, and the state file saved by the first is what the second restores.
TEST(Setup, FirstRunLeavesTheWidgetWhereTheSystemPutItAndLaterRunsRestoreIt) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  trellis::PhysicalPosition first;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              first = desktop.window("widget")->outer_position;
              desktop.user_move_window(desktop.window_id("widget").value(), {300, 200});
              // The exit is asked for after the move, so that 300, 200 is the position that gets
              // saved.
              desktop.perform([app](trellis::DesktopSink&) { quit_now(app); });
            }),
            0);
  // A missing state file is not a failed restore, so the default placement stays out of it and the
  // system's choice stands.
  EXPECT_EQ(first, (trellis::PhysicalPosition{64, 64}));
  trellis::PhysicalPosition second;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              second = desktop.window("widget")->outer_position;
              quit_now(app);
            }),
            0);
  EXPECT_EQ(second, (trellis::PhysicalPosition{300, 200}));
}

TEST(Setup, WritesTheStartLineFirstAndShowsTheTray) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  std::optional<trellis::TrayOptions> tray;
  ASSERT_EQ(run_shell({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              tray = desktop.snapshot().tray;
              quit_now(app);
            }),
            0);
  const std::string log = brindell::testing::read_file(home.log_file());
  // If the log has no line break, find returns npos and substr takes the whole text, so the check
  // below still works and prints the log.
  const auto first_line = log.substr(0, log.find('\n'));
  // Only the end is compared, because the line begins with a prefix that the test does not fix.
  EXPECT_TRUE(first_line.ends_with(" start 0.1.6")) << log;
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->tooltip, "Brindell");
}

TEST(Setup, FailingTrayOrWindowCreationEndsStartUp) {
  // Each operation fails alone, on a fresh home, so every one of them is shown to be enough to
  // stop the start-up.
  for (const auto operation : {Operation::create_window, Operation::create_menu_item,
                               Operation::create_menu_separator, Operation::create_menu,
                               Operation::build_tray}) {
    SCOPED_TRACE(static_cast<int>(operation));
    IsolatedHome home;
    ::unsetenv("BRINDELL_URL");
    brindell::testing::ShellOptions options;
    options.prepare = [operation](HeadlessDesktop& desktop) { desktop.set_failing(operation, true); };
    // No child process is needed here: run_shell returns the code 101 instead of ending the
    // process. The message does carry the platform's prefix, unlike the one for a bad address.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_shell(options, [](const trellis::ApplicationHandle&, HeadlessDesktop&) {}), 101);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to setup app: "), std::string::npos);
  }
}

TEST(Setup, AFailedSchemeRegistrationOrMoveIsDropped) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  // A malformed saved state makes the restore fail, so the default placement moves the window.
  std::filesystem::create_directories(home.config_dir());
  // The JSON breaks off after the key, which is enough to make it unreadable.
  std::ofstream(home.window_state_file()) << "{\"widget\": ";
  brindell::testing::ShellOptions options;
  options.prepare = [](HeadlessDesktop& desktop) {
    // Neither of these failures may stop setup, in contrast to a failing window, menu or tray.
    desktop.set_failing(Operation::register_url_scheme, true);
    desktop.set_failing(Operation::set_window_position, true);
  };
  std::optional<trellis::headless::SimulatedWindow> widget;
  // Starts with an entry so that an empty list afterwards proves that the callback looked and
  // found no registration.
  std::vector<std::string> registrations{"not looked at"};
  bool tray = false;
  EXPECT_EQ(run_shell(options, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              widget = desktop.window("widget");
              registrations = desktop.snapshot().scheme_registrations;
              tray = desktop.snapshot().tray.has_value();
              quit_now(app);
            }),
            0);
  ASSERT_TRUE(widget) << "setup went on to the end";
  EXPECT_TRUE(tray);
  EXPECT_EQ(widget->outer_position, (trellis::PhysicalPosition{64, 64})) << "where the system put it";
  EXPECT_TRUE(registrations.empty()) << "the registration failed";
  // The move's failure leaves no line either, as the start line must be the only message.
  EXPECT_EQ(brindell::testing::log_messages(home.log_file()), std::vector<std::string>{"start 0.1.6"})
      << "a failed registration logs nothing";
}

TEST(Setup, RegistersTheSchemeAndHandsTheFirstLaunchLinkOnAfterTheStartLine) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  // The first link has its scheme in capitals to show that matching ignores case. The second one
  // must be passed over: the log below holds a single arrival.
  std::vector<std::string> arguments{"/usr/bin/brindell", "BRINDELL://auth?th=QzXvJqWkYp",
                                     "brindell://auth?th=ZmKqXwVjTb"};
  // These pointers refer to the strings in `arguments`, which must stay alive and unchanged while
  // the launch arguments are in use.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  trellis::set_launch_arguments(static_cast<int>(argv.size()), argv.data());
  std::vector<std::string> registrations;
  std::vector<std::string> scripts;
  // Uses the driven form because the body waits for log lines. Waiting on the loop's own thread
  // would hold up the work that writes them.
  ASSERT_EQ(brindell::testing::run_shell_driven({}, [&](const trellis::ApplicationHandle&, HeadlessDesktop& desktop) {
              EXPECT_TRUE(brindell::testing::wait_for_log(home.log_file(), [](const auto& m) { return m.size() >= 4; }));
              registrations = desktop.snapshot().scheme_registrations;
              scripts = desktop.window("widget")->scripts;
            }),
            0);
  EXPECT_EQ(registrations, std::vector<std::string>{"brindell"});
  // As the URL parser writes the link: the scheme in lower case.
  EXPECT_EQ(brindell::testing::log_messages(home.log_file()),
            (std::vector<std::string>{"start 0.1.6", "arrived len=29", "link brindell://auth\u2026 len=29 token=yes",
                                      "widget sign-in page opened"}));
  // The link's `th` value reaches the page as `token_hash`, in a script that sends the widget to
  // its sign-in address.
  EXPECT_EQ(scripts, std::vector<std::string>{
                         "location.href = \"/widget?token_hash=QzXvJqWkYp&type=magiclink\""});
  const auto log = brindell::testing::read_file(home.log_file());
  // Checked for both links, since a link that is ignored must not leave its token in the log
  // either.
  brindell::testing::expect_no_token_run(log, "QzXvJqWkYp");
  brindell::testing::expect_no_token_run(log, "ZmKqXwVjTb");
}

}  // namespace
