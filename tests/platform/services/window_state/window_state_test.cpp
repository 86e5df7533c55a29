/*
 * Runs the window state service on a headless desktop and checks both sides of it: the JSON file
 * that a save leaves in the configuration folder, and where windows stand after a restore. A test
 * first makes a ConfigHome, which points the service at a temporary folder, and only then calls
 * start(), because starting already works on that folder. Windows are opened and moved through the
 * trellis calls, while results are read from the file or from the simulated desktop. A restart is
 * played by starting a second app over the same ConfigHome.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "platform/services/window_state/window_state.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/process.hpp"

namespace {

using brindell::testing::HeadlessApp;
using trellis::PhysicalPosition;
using trellis::headless::Operation;

// Saves and restores with this flag alone leave the size out, so the 800 x 600 in prepared files
// is neither refreshed nor needed for the position checks.
constexpr auto kPosition = trellis::state_flags(trellis::StateFlag::position);

// A configuration home of its own. Each test runs in a process of its own, so
// the variable is set before any thread starts.
struct ConfigHome {
  // Must stay the first member: members are initialized in declaration order, and both paths below
  // are built from it.
  brindell::testing::TempDir root;
  std::filesystem::path dir;
  std::filesystem::path file;

  // Computes paths and sets the variable but creates no folder, so a test can check that the
  // service makes none either.
  ConfigHome()
      : dir(root.path() / "config" / "com.brindell.test"), file(dir / ".window-state.json") {
    setenv("XDG_CONFIG_HOME", (root.path() / "config").c_str(), 1);
  }
  // Creates the folder first, since an ofstream does not, and replaces earlier content. The
  // unnamed stream closes at the end of its statement, so the text is on disk when this returns.
  void write(std::string_view text) const {
    std::filesystem::create_directories(dir);
    std::ofstream(file, std::ios::binary) << text;
  }
  // The service's file, or another one in its folder.
  [[nodiscard]] std::string read(std::string_view name = ".window-state.json") const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  [[nodiscard]] trellis::Json json() const {
    auto parsed = trellis::parse_json(read());
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failure the caller goes on with a default Json.
    EXPECT_TRUE(parsed.has_value());
    return parsed ? *parsed : trellis::Json();
  }
  // Directory iteration has no fixed order, so a test that expects more than one name has to sort
  // the result. The folder must exist, or the iterator throws.
  [[nodiscard]] std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

// The plugin has to be registered before the builder is consumed. Calling this again with the same
// settings and ConfigHome stands for the next start of the program.
HeadlessApp start(trellis::WindowStateSettings settings) {
  auto builder = trellis::create_application_builder();
  builder.register_plugin(trellis::init_window_state(std::move(settings)));
  return brindell::testing::build_headless_app(std::move(builder));
}

trellis::WindowStateSettings position_settings() {
  trellis::WindowStateSettings settings;
  settings.flags = kPosition;
  // "main" is restored while it is being created, which hides the outcome; "widget" is not, so a
  // test can call restore_window_state on it and see the result.
  settings.skip_initial_restore = {"widget"};
  return settings;
}

trellis::Window open_window(const HeadlessApp& app, const std::string& label) {
  trellis::WindowOptions options;
  options.label = label;
  auto window = trellis::build_webview_window(app.handle(), options);
  // Throws because ASSERT needs a void function; GoogleTest reports the exception as a failure of
  // the test. A window that comes back therefore also shows that a failed restore did not fail its
  // creation.
  if (!window) throw std::runtime_error(window.error().message);
  return *window;
}

// Asks the simulated desktop, not the service, so a restore that reports success without moving
// anything is caught. The label must be that of an open window.
PhysicalPosition position_of(const HeadlessApp& app, std::string_view label) {
  return app.desktop->window(label)->outer_position;
}

// One window's entry as the service writes it, for files the tests prepare.
std::string file_with(std::string_view label, int x, int y) {
  // The label goes in unescaped, so it must need no JSON escaping. All ten members are written
  // because an entry lacking some of them makes the restore fail.
  return "{\"" + std::string(label) + "\": {\"width\": 800, \"height\": 600, \"x\": " +
         std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"prev_x\": 0, \"prev_y\": 0, " +
         "\"maximized\": false, \"visible\": true, \"decorated\": true, \"fullscreen\": false}}";
}

TEST(WindowState, PositionsComeBackAtTheNextStart) {
  ConfigHome home;
  {
    // The inner scope ends the first app before the second starts, so the positions can only come
    // from the file.
    auto app = start(position_settings());
    const auto main = open_window(app, "main");
    const auto widget = open_window(app, "widget");
    ASSERT_TRUE(trellis::set_window_position(main, PhysicalPosition{300, 200}));
    ASSERT_TRUE(trellis::set_window_position(widget, PhysicalPosition{-50, 700}));
    ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));
  }
  auto app = start(position_settings());
  const auto main = open_window(app, "main");
  // No restore call is needed here: opening "main" has already moved it.
  EXPECT_EQ(position_of(app, "main"), (PhysicalPosition{300, 200}));

  // The widget is left where the system put it until it is restored.
  const auto widget = open_window(app, "widget");
  EXPECT_EQ(position_of(app, "widget"), (PhysicalPosition{64, 64}));
  ASSERT_TRUE(trellis::restore_window_state(widget, kPosition));
  EXPECT_EQ(position_of(app, "widget"), (PhysicalPosition{-50, 700}));
}

TEST(WindowState, FileHasTheTenMembersInOrderWithTwoSpaceIndentation) {
  ConfigHome home;
  auto app = start(position_settings());
  const auto widget = open_window(app, "widget");
  ASSERT_TRUE(trellis::set_window_position(widget, PhysicalPosition{10, 20}));
  ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition, trellis::SaveDurability::synced));
  // Compares the whole text, so member order, spacing and the absence of a final newline all
  // count. A position-only save still writes all ten members for a window that had no entry.
  EXPECT_EQ(home.read(), R"({
  "widget": {
    "width": 800,
    "height": 600,
    "x": 10,
    "y": 20,
    "prev_x": 10,
    "prev_y": 20,
    "maximized": false,
    "visible": true,
    "decorated": true,
    "fullscreen": false
  }
})");
  // Every save replaces the file through a temporary file that is gone after.
  ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));
  EXPECT_EQ(home.files(), std::vector<std::string>{".window-state.json"});
}

TEST(WindowState, SavingKeepsClosedWindowsAndMembersItDoesNotRecord) {
  ConfigHome home;
  std::string prepared = file_with("main", 1, 2);
  // Drops the outer closing brace so that a second entry can follow; the appended text ends in two
  // braces and closes the object again.
  prepared.pop_back();
  prepared += R"(, "closed": {"width": 7, "height": 8, "x": 9, "y": 10, "prev_x": 11, "prev_y": 12,
    "maximized": true, "visible": false, "decorated": false, "fullscreen": true}})";
  home.write(prepared);
  // Kept as a parsed value, because the save lays the file out anew and only the values can be
  // compared.
  const auto closed_before = trellis::parse_json(prepared)->at("closed");

  auto app = start(position_settings());
  const auto main = open_window(app, "main");
  // Makes the real width differ from the saved 800, so that a save which recorded the size without
  // its flag would show as 1000.
  ASSERT_TRUE(trellis::set_window_size(main, trellis::LogicalSize{1000, 700}));
  ASSERT_TRUE(trellis::set_window_position(main, PhysicalPosition{40, 50}));
  ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));

  const auto saved = home.json();
  EXPECT_EQ(saved.at("closed"), closed_before);
  EXPECT_EQ(saved.at("main").at("x"), 40);
  EXPECT_EQ(saved.at("main").at("y"), 50);
  // The size flag was not given, so the saved size stays.
  EXPECT_EQ(saved.at("main").at("width"), 800);
}

TEST(WindowState, AWindowThatCannotBeAskedKeepsItsEntry) {
  ConfigHome home;
  home.write(file_with("main", 1, 2));
  auto app = start(position_settings());
  const auto main = open_window(app, "main");
  const auto widget = open_window(app, "widget");
  ASSERT_TRUE(trellis::set_window_position(main, PhysicalPosition{40, 50}));
  // Set after the move, so that only the query made by the save fails.
  app.desktop->set_failing(Operation::window_outer_position, true);
  // The save as a whole still succeeds. "main" keeps the x of 1 from the file instead of 40, and
  // "widget", which had no entry, gets none.
  ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));
  const auto saved = home.json();
  EXPECT_EQ(saved.at("main").at("x"), 1);
  EXPECT_FALSE(saved.contains("widget"));
}

TEST(WindowState, AFileThatCannotBeReadFailsTheRestoreAndIsReplacedAtTheNextSave) {
  ConfigHome home;
  const std::string valid = file_with("main", 300, 200);
  // The first "300" in the text is the value of x, as the size before it is 800 x 600, so
  // replace() changes only that member. 4294967296 is 2 to the power of 32: cut down to 32 bits it
  // would turn into 0 and pass for a valid coordinate.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"empty", ""},
      {"malformed", "{ not json"},
      {"not an object", "[1, 2]"},
      {"a member missing", R"({"main": {"x": 1, "y": 2}})"},
      {"a member of the wrong type", file_with("main", 300, 200).replace(valid.find("300"), 3, "\"300\"")},
      {"out of range", file_with("main", 300, 200).replace(valid.find("300"), 3, "4294967296")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    home.write(c.text);
    auto app = start(position_settings());
    // The failed restore at creation leaves the window where the system put it.
    const auto main = open_window(app, "main");
    EXPECT_EQ(position_of(app, "main"), (PhysicalPosition{64, 64}));
    // The explicit call reports the failure that creating the window passed over.
    EXPECT_FALSE(trellis::restore_window_state(main, kPosition));

    ASSERT_TRUE(trellis::set_window_position(main, PhysicalPosition{5, 6}));
    ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));
    const auto saved = home.json();
    // The unreadable content is dropped, not merged: the new file holds the one open window, and
    // the same app can restore from it at once.
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.at("main").at("x"), 5);
    EXPECT_TRUE(trellis::restore_window_state(main, kPosition));
  }
}

TEST(WindowState, SomethingOtherThanAFileAtItsPlaceFailsTheRestoreWithoutBlocking) {
  ConfigHome home;
  std::filesystem::create_directories(home.dir);
  for (const char* what : {"fifo", "directory"}) {
    SCOPED_TRACE(what);
    // Clears what the previous round left, since a directory cannot be created where the fifo
    // stands. In the first round there is nothing to remove, which is no error.
    std::filesystem::remove_all(home.file);
    if (std::string_view(what) == "fifo") {
      // With no writer, an open that waited for one would never return.
      ASSERT_EQ(::mkfifo(home.file.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(home.file);
    }
    auto app = start(position_settings());
    const auto main = open_window(app, "main");
    EXPECT_EQ(position_of(app, "main"), (PhysicalPosition{64, 64}));
    EXPECT_FALSE(trellis::restore_window_state(main, kPosition));
  }
}

TEST(WindowState, StartingRemovesTheTemporaryFilesOfCutShortSavesAndNothingElse) {
  ConfigHome home;
  home.write(file_with("main", 300, 200));
  const std::string state = home.read();
  // Writes beside the state file without creating the folder, which home.write() has done by now.
  const auto put = [&](std::string_view name, std::string_view text) {
    std::ofstream(home.dir / name, std::ios::binary) << text;
  };
  // These two match the temporary name, with exactly six letters or digits at the end. One holds a
  // complete state and the other a fragment, so removal cannot depend on the content.
  put("..window-state.json.Ab3xY9", state);
  put("..window-state.json.000000", "{");
  // Names of another length or form, and what is no regular file, stay.
  put("..window-state.json.12345", "five");
  put("..window-state.json.1234567", "seven");
  put(".window-state.json.abcdef", "one dot");
  put("..other.json.abcdef", "other file");
  put("notes.txt", "notes");
  // "folder" and "link01" are six characters long and fit the name pattern, so only their file
  // type keeps them.
  std::filesystem::create_directory(home.dir / "..window-state.json.folder");
  std::filesystem::create_symlink("notes.txt", home.dir / "..window-state.json.link01");

  auto app = start(position_settings());
  std::vector<std::string> left = home.files();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"..other.json.abcdef", "..window-state.json.12345",
                                            "..window-state.json.1234567",
                                            "..window-state.json.folder",
                                            "..window-state.json.link01", ".window-state.json",
                                            ".window-state.json.abcdef", "notes.txt"}));
  EXPECT_EQ(home.read(), state);
  EXPECT_EQ(home.read("notes.txt"), "notes");
  const auto main = open_window(app, "main");
  EXPECT_EQ(position_of(app, "main"), (PhysicalPosition{300, 200}));
}

// Gives both position and size pairs of the monitor the same values, so the outcome does not
// depend on which pair a check uses.
trellis::Monitor monitor_at(std::int32_t x, std::int32_t y, std::uint32_t width,
                            std::uint32_t height) {
  return trellis::Monitor{"m", {x, y}, {width, height}, {x, y}, {width, height}, 1.0};
}

TEST(WindowState, APositionOnNoMonitorFailsTheRestoreAndOnePartlyOnOneHolds) {
  // The window is 800 x 600; the second monitor stands to the right of the first.
  const std::vector<trellis::Monitor> one{monitor_at(0, 0, 1920, 1080)};
  const std::vector<trellis::Monitor> two{monitor_at(0, 0, 1920, 1080),
                                          monitor_at(1920, -200, 2560, 1440)};
  // Adding the window size to kMax does not fit in 32 bits: 2147483647 + 800 would wrap to a
  // negative number and could seem to reach the monitor.
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // One shared pixel is enough. At x = -799 the window covers -799 to 0 and touches column 0; at
  // -800 it ends at -1. The second monitor covers x 1920 to 4479 and y -200 to 1239, so a window
  // at (1200, -700), reaching (1999, -101), meets it, while one at (100, -700) ends at x 899 and
  // meets neither.
  const struct {
    const char* what;
    std::int32_t x;
    std::int32_t y;
    // Refers to one of the two vectors above, which have to outlive the table.
    const std::vector<trellis::Monitor>& monitors;
    bool restored;
  } cases[] = {
      {"on the monitor", 100, 200, one, true},
      {"partly off to the left", -799, 500, one, true},
      {"partly off the bottom right", 1919, 1079, one, true},
      {"just off to the left", -800, 0, one, false},
      {"just off the bottom", 0, 1080, one, false},
      {"at the extremes", kMin, kMax, one, false},
      {"at the far corner", kMax, kMax, one, false},
      {"on the second monitor", 2500, -150, two, true},
      {"across both monitors", 1500, 100, two, true},
      {"above the first, beside the second", 1200, -700, two, true},
      {"above the first only", 100, -700, two, false},
      {"on the second monitor, now gone", 2500, 300, one, false},
  };
  ConfigHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    home.write(file_with("widget", c.x, c.y));
    auto app = start(position_settings());
    // Has to come before the restore, which measures the saved position against these monitors.
    app.desktop->set_monitors(c.monitors, 0);
    const auto widget = open_window(app, "widget");
    EXPECT_EQ(trellis::restore_window_state(widget, kPosition).has_value(), c.restored);
    const PhysicalPosition expected =
        c.restored ? PhysicalPosition{c.x, c.y} : PhysicalPosition{64, 64};
    EXPECT_EQ(position_of(app, "widget"), expected);
  }
}

TEST(WindowState, NothingSavedIsASuccessThatMovesNothing) {
  ConfigHome home;
  auto app = start(position_settings());
  const auto widget = open_window(app, "widget");
  EXPECT_TRUE(trellis::restore_window_state(widget, kPosition));
  EXPECT_EQ(position_of(app, "widget"), (PhysicalPosition{64, 64}));
  // Starting, opening a window and restoring leave the disk alone; the folder does not appear
  // before something is saved.
  EXPECT_FALSE(std::filesystem::exists(home.dir));

  // A file without an entry for the window is the same.
  home.write(file_with("main", 1, 2));
  auto second = start(position_settings());
  const auto other = open_window(second, "widget");
  EXPECT_TRUE(trellis::restore_window_state(other, kPosition));
  EXPECT_EQ(position_of(second, "widget"), (PhysicalPosition{64, 64}));
}

TEST(WindowState, ExcludedWindowsAreNeitherSavedNorRestored) {
  ConfigHome home;
  home.write(file_with("secret", 5, 5));
  auto settings = position_settings();
  // "secret" has an entry in the file and "private" has none, so the test covers both keeping an
  // old entry and not adding a new one.
  settings.excluded_labels = {"secret", "private"};
  auto app = start(settings);
  const auto secret = open_window(app, "secret");
  const auto other = open_window(app, "private");
  // "secret" is not among the labels skipped at creation, so without the exclusion it would
  // already stand at (5, 5).
  EXPECT_EQ(position_of(app, "secret"), (PhysicalPosition{64, 64}));
  // Restoring an excluded window counts as a success that does nothing, not as an error.
  EXPECT_TRUE(trellis::restore_window_state(secret, kPosition));
  EXPECT_EQ(position_of(app, "secret"), (PhysicalPosition{64, 64}));

  ASSERT_TRUE(trellis::set_window_position(secret, PhysicalPosition{70, 70}));
  ASSERT_TRUE(trellis::set_window_position(other, PhysicalPosition{80, 80}));
  ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));
  const auto saved = home.json();
  EXPECT_EQ(saved.at("secret").at("x"), 5);
  EXPECT_FALSE(saved.contains("private"));
}

TEST(WindowState, AFailedMoveOrGeometryQueryFailsTheRestore) {
  ConfigHome home;
  home.write(file_with("widget", 5, 5));
  auto app = start(position_settings());
  const auto widget = open_window(app, "widget");
  // Each operation fails alone and is set back afterwards, so every round shows that this one
  // failure is enough.
  for (const auto operation : {Operation::set_window_position, Operation::window_outer_size,
                               Operation::available_monitors}) {
    app.desktop->set_failing(operation, true);
    EXPECT_FALSE(trellis::restore_window_state(widget, kPosition)) << static_cast<int>(operation);
    app.desktop->set_failing(operation, false);
  }
  // Here the query works but returns an empty list, so no position can lie on a monitor.
  app.desktop->set_monitors({}, std::nullopt);
  EXPECT_FALSE(trellis::restore_window_state(widget, kPosition)) << "no monitor at all";
  EXPECT_EQ(position_of(app, "widget"), (PhysicalPosition{64, 64}));
}

TEST(WindowState, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  ConfigHome home;
  // A folder in the place of the file cannot be replaced by a rename.
  std::filesystem::create_directories(home.file);
  auto app = start(position_settings());
  const auto main = open_window(app, "main");
  EXPECT_FALSE(trellis::restore_window_state(main, kPosition));
  EXPECT_FALSE(trellis::persist_window_state(app.handle(), kPosition));
  EXPECT_TRUE(std::filesystem::is_directory(home.file));
  // The attempt must clean up after itself: a temporary file left by the failed save would be
  // listed here.
  EXPECT_EQ(home.files(), std::vector<std::string>{".window-state.json"});
}

// Holds the size of files this process writes to `bytes` while it lives; a
// write past the limit then fails instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The old limit is read first, because the new one is a copy with only the soft value changed.
    // The hard limit stays as it was, which lets an unprivileged process raise the soft one again.
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before_), 0);
    // Ignored before the limit drops: the default action of SIGXFSZ ends the process, while an
    // ignored signal lets the write return an error.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // Undoes the constructor in reverse order, so the low limit is never in force with the earlier
  // signal handling.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  // A copy would put the old limit back when it is destroyed, while the first object is still
  // meant to hold the lower one.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*previous_handler_)(int) = SIG_DFL;
};

TEST(WindowState, ASaveThatFailsPartwayLeavesTheOldFileByteForByte) {
  ConfigHome home;
  // Laid out as the service never writes it, so that any rewrite shows.
  const std::string old = file_with("main", 1, 2) + "\n\n";
  home.write(old);
  auto app = start(position_settings());
  const auto main = open_window(app, "main");
  ASSERT_TRUE(trellis::set_window_position(main, PhysicalPosition{40, 50}));
  {
    // In the service's layout the first two lines take 14 bytes, so 16 bytes end within the
    // indentation of "width" and the save is cut short. The scope lifts the limit before the later
    // save.
    const FileSizeLimit limit(16);
    EXPECT_FALSE(
        trellis::persist_window_state(app.handle(), kPosition, trellis::SaveDurability::synced));
  }
  EXPECT_EQ(home.read(), old);
  EXPECT_EQ(home.files(), std::vector<std::string>{".window-state.json"});
  // The next save, with room to write, goes through.
  ASSERT_TRUE(trellis::persist_window_state(app.handle(), kPosition));
  EXPECT_EQ(home.json().at("main").at("x"), 40);
}

TEST(WindowState, OtherFlagsAndMappedLabels) {
  ConfigHome home;
  trellis::WindowStateSettings settings;
  // Entries are filed under the mapped name, so the window "main" is looked up as "primary" in the
  // file, both when saving and when restoring.
  settings.label_mapping = std::map<std::string, std::string>{{"main", "primary"}};
  settings.file_name = "state.json";
  const trellis::StateFlags all{63};
  {
    auto app = start(settings);
    const auto main = open_window(app, "main");
    ASSERT_TRUE(trellis::set_window_size(main, trellis::LogicalSize{1024, 640}));
    ASSERT_TRUE(trellis::hide_window(main));
    ASSERT_TRUE(trellis::persist_window_state(app.handle(), all));
  }
  const auto saved = trellis::parse_json(home.read("state.json"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->at("primary").at("width"), 1024);
  EXPECT_EQ(saved->at("primary").at("visible"), false);

  // These settings skip no label, so opening "main" is enough to bring back its size and hide it.
  auto app = start(settings);
  open_window(app, "main");
  const auto restored = app.desktop->window("main");
  // The size was set in logical units and is compared in physical ones; the numbers agree only at
  // a scale factor of 1.
  EXPECT_EQ(restored->inner_size, (trellis::PhysicalSize{1024, 640}));
  EXPECT_FALSE(restored->visible);
}

TEST(WindowState, SavesFromAnotherThreadWhileTheLoopRuns) {
  ConfigHome home;
  std::optional<std::thread> saver;
  // Starts out as a failure, so the test cannot pass if the thread never stores a result.
  trellis::Status saved = trellis::fail("not run");
  auto builder = trellis::create_application_builder();
  builder.register_plugin(trellis::init_window_state(position_settings()));
  builder.set_setup([&](const trellis::ApplicationHandle& app) -> trellis::Status {
    trellis::WindowOptions options;
    options.label = "widget";
    auto widget = trellis::build_webview_window(app, options);
    if (!widget) return std::unexpected(widget.error());
    if (auto moved = trellis::set_window_position(*widget, PhysicalPosition{12, 34}); !moved) {
      return moved;
    }
    // The queries of this save wait for the loop, which runs once setup returns.
    saver.emplace([app, &saved] {
      // Stored before the exit is posted, so the loop keeps running for the queries of the save
      // and ends only afterwards.
      saved = trellis::persist_window_state(app, kPosition);
      (void)trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); });
    });
    return {};
  });
  auto app = brindell::testing::build_headless_app(std::move(builder));
  EXPECT_EQ(trellis::run_until_exit(std::move(app.app)), 0);
  // The join comes before the read of the result, which the other thread writes. Destroying a
  // thread that is still joinable would also end the process.
  saver->join();
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(home.json().at("widget").at("x"), 12);
}

// Unlike a missing file or entry, which counts as success, a missing service is reported as an
// error by both calls.
TEST(WindowState, WithoutTheServiceBothCallsFail) {
  ConfigHome home;
  auto app = brindell::testing::build_headless_app(trellis::create_application_builder());
  const auto main = open_window(app, "main");
  EXPECT_FALSE(trellis::persist_window_state(app.handle(), kPosition));
  EXPECT_FALSE(trellis::restore_window_state(main, kPosition));
}

}  // namespace
