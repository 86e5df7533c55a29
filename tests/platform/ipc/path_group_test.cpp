// The path group: the pure operations on Linux paths, the well-known
// directories, and every operation through the page-command road.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/window.hpp"
#include "platform/ipc/groups/path/base_directory.hpp"
#include "platform/ipc/groups/path/linux_path.hpp"
#include "platform/ipc/route.hpp"
#include "platform/services/deep_link/desktop_entry.hpp"
#include "tests/platform/ipc/grant_tables.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/process.hpp"

namespace trellis {
namespace {

using brindell::testing::TempDir;

// A text, or "error: MESSAGE".
std::string shown(const Result<std::string>& text) { return text ? *text : "error: " + text.error().message; }

// Table-driven: a row names an operation, the loop calls the function of that name, and the
// outcome is compared as text. Failures take part in the same comparison because shown() turns
// them into "error: MESSAGE", so one table covers both successes and refusals.
TEST(LinuxPath, ThePureOperationsAndTheirEdges) {
  struct Case {
    // Must match one of the names tested in the loop below. An unknown name calls nothing and
    // leaves the result empty, which would still pass in a row that expects an empty text.
    const char* operation;
    std::vector<std::string> input;  // The path, or the paths; for basename the extension second.
    const char* expected;
  };
  // Rows to keep in mind when changing the path code: normalize and join keep a trailing slash
  // ("a//b/" gives "a/b/") while resolve drops it ("a/" gives "/w/d/a"). join treats a later
  // absolute path as one more piece ("/a", "/b" gives "/a/b"), but resolve starts again from it
  // ("/a", "/b", "c" gives "/b/c"). A ".." at the root is dropped, whereas a relative path keeps
  // what it cannot cancel: in "../a/../../b" the "a" goes with the next "..", leaving "../../b".
  const std::vector<Case> cases{
      {"normalize", {""}, "."},
      {"normalize", {"."}, "."},
      {"normalize", {".."}, ".."},
      {"normalize", {"/"}, "/"},
      {"normalize", {"//"}, "/"},
      {"normalize", {"/.."}, "/"},
      {"normalize", {"./"}, "./"},
      {"normalize", {"/a/./b/.."}, "/a"},
      {"normalize", {"a//b/"}, "a/b/"},
      {"normalize", {"a/../.."}, ".."},
      {"normalize", {"../a/../../b"}, "../../b"},
      {"join", {}, "."},
      {"join", {"", ""}, "."},
      {"join", {"/a", "b"}, "/a/b"},
      {"join", {"/a", "/b"}, "/a/b"},
      {"join", {"a/", "", "b/"}, "a/b/"},
      {"join", {"a", "..", ".."}, ".."},
      {"join", {"/", ".."}, "/"},
      {"resolve", {}, "/w/d"},
      {"resolve", {"a", "../b"}, "/w/d/b"},
      {"resolve", {"/a", "/b", "c"}, "/b/c"},
      {"resolve", {"/a/", ""}, "/a"},
      {"resolve", {"a/"}, "/w/d/a"},
      {"resolve", {"..", "..", ".."}, "/"},
      {"dirname", {""}, "error: the path \"\" has no parent directory"},
      {"dirname", {"/"}, "error: the path \"/\" has no parent directory"},
      {"dirname", {"."}, "error: the path \".\" has no parent directory"},
      {"dirname", {"a"}, "."},
      {"dirname", {".."}, "."},
      {"dirname", {"/a"}, "/"},
      {"dirname", {"/a/b/"}, "/a"},
      {"dirname", {"a//b/."}, "a"},
      {"basename", {""}, "error: the path \"\" has no file name"},
      {"basename", {"/"}, "error: the path \"/\" has no file name"},
      {"basename", {"a/.."}, "error: the path \"a/..\" has no file name"},
      {"basename", {"/a/b/"}, "b"},
      {"basename", {"a/."}, "a"},
      {"basename", {"b.txt", ".txt"}, "b"},
      {"basename", {".txt", ".txt"}, ".txt"},
      {"basename", {"b.txt", ".md"}, "b.txt"},
      {"basename", {"b.txt", ""}, "b.txt"},
      {"extname", {"a.txt"}, "txt"},
      {"extname", {"/a/b.tar.gz"}, "gz"},
      {"extname", {"dir.d/"}, "d"},
      {"extname", {"a."}, ""},
      {"extname", {".profile"}, "error: the path \".profile\" has no extension"},
      {"extname", {"a.d/b"}, "error: the path \"a.d/b\" has no extension"},
      {"extname", {".."}, "error: the path \"..\" has no extension"},
      {"extname", {""}, "error: the path \"\" has no extension"},
      {"is_absolute", {"/a"}, "true"},
      {"is_absolute", {"a"}, "false"},
      {"is_absolute", {"./a"}, "false"},
      {"is_absolute", {""}, "false"},
  };
  for (const auto& c : cases) {
    const std::string operation = c.operation;
    // The rows without input belong to join and resolve, which take the whole list, so the empty
    // text merely avoids indexing an empty vector.
    const std::string first = c.input.empty() ? "" : c.input[0];
    std::string got;
    if (operation == "normalize") got = normalize_path(first);
    if (operation == "join") got = join_paths(c.input);
    // The fixed base stands in for the working directory, so the expected texts do not depend on
    // where the test runs. From "/w/d", three ".." reach "/" after two steps and the third stays
    // there.
    if (operation == "resolve") got = resolve_paths(c.input, "/w/d");
    if (operation == "dirname") got = shown(path_dirname(first));
    if (operation == "basename") {
      // The size check keeps "no extension given" apart from an empty extension, which is passed
      // on and removes nothing. The view points into the row's own string, which outlives the
      // call. An extension equal to the whole name is not removed either: ".txt" with ".txt" stays
      // ".txt".
      got = shown(path_basename(first, c.input.size() > 1 ? std::optional<std::string_view>(c.input[1])
                                                          : std::nullopt));
    }
    // An empty extension and a missing one differ: "a." succeeds with an empty text, while
    // ".profile" is an error because its only dot leads the name.
    if (operation == "extname") got = shown(path_extension(first));
    if (operation == "is_absolute") got = is_absolute_path(first) ? "true" : "false";
    EXPECT_EQ(got, c.expected) << operation << " " << ::testing::PrintToString(c.input);
  }
}

// Resolves directories against a map that stands in for the process environment and a
// user-dirs.dirs file in a temporary folder. Tests edit the members first and then call
// resolved(), which builds its sources afresh, so an edit takes effect from the next call on.
class BaseDirectories : public ::testing::Test {
 protected:
  BaseDirectories() {
    // The folder has to exist before the stream opens, since an ofstream creates no parent folders
    // and would fail without a word.
    std::filesystem::create_directories(dir_.path() / "config");
    // The lines exercise the parser: a comment, an indented entry, an escaped quote inside a
    // value, a relative value that must not count, and a key given twice. The stream is a
    // temporary, so the file is flushed and closed by the end of this statement, before anything
    // reads it.
    std::ofstream(dir_.path() / "config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\n"
           "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
           "  XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
           "XDG_DOWNLOAD_DIR=\"$HOME/Down\\\"loads\"\n"
           "XDG_PICTURES_DIR=\"relative/is/ignored\"\n"
           "XDG_VIDEOS_DIR=\"$HOME/Old\"\n"
           "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
    // XDG_DATA_HOME is left out and XDG_CACHE_HOME is relative, so both the unset and the unusable
    // case have to fall back to a folder below HOME. The config entry leads the lookup to the file
    // written above.
    environment_ = {{"HOME", "/home/u"},
                    {"XDG_CONFIG_HOME", config()},
                    {"XDG_CACHE_HOME", "relative"},
                    {"XDG_STATE_HOME", "/state"},
                    {"XDG_RUNTIME_DIR", "/run/user/1000"}};
  }

  std::string config() const { return (dir_.path() / "config").native(); }

  // The lookup owns a copy of the map, so sources already built do not see later edits. The
  // program path is a parameter because its parent folder is what the Resource directory and the
  // external programs are derived from.
  DirectorySources sources(std::string program = "/opt/brindell/brindell") const {
    return DirectorySources{
        [environment = environment_](std::string_view name) -> std::optional<std::string> {
          // The map's default ordering has no lookup by string_view, hence the conversion to a
          // string.
          const auto it = environment.find(std::string(name));
          // An unset variable is reported as nullopt, which keeps it distinct from one set to an
          // empty text.
          if (it == environment.end()) return std::nullopt;
          return it->second;
        },
        identifier_, [program] { return Result<std::filesystem::path>(program); }};
  }

  // The looked-up directory is dereferenced unchecked, so the number must lie from 1 to 23;
  // numbers outside that range are tested on base_directory_numbered directly. Without a path the
  // result is the directory itself.
  std::string resolved(int number, std::optional<std::string_view> path = std::nullopt) const {
    return shown(resolve_base_directory(*base_directory_numbered(static_cast<std::uint64_t>(number)),
                                        path, sources()));
  }

  TempDir dir_;
  std::map<std::string, std::string> environment_;
  // Becomes a folder name below the App directories, as in "/home/u/.cache/com.brindell.test", so
  // a test can replace it to see a bad name refused.
  std::string identifier_ = "com.brindell.test";
};

TEST_F(BaseDirectories, EachDirectoryByTheXdgRules) {
  // Position carries the meaning: the element at index i is the answer for directory i + 1, so an
  // insertion shifts all that follow. Desktop has no line in the file and still gets a default
  // below HOME, while Picture, Public and Template without a usable line are errors.
  const std::vector<std::string> expected{
      "/home/u/Music",                                       // Audio 1
      "/home/u/.cache",                                      // Cache: a relative value is ignored
      config(),                                              // Config
      "/home/u/.local/share",                                // Data
      "/home/u/.local/share",                                // LocalData
      "/srv/docs",                                           // Document
      "/home/u/Down\"loads",                                 // Download
      "error: the Picture directory is not set up (XDG_PICTURES_DIR in user-dirs.dirs)",
      "error: the Public directory is not set up (XDG_PUBLICSHARE_DIR in user-dirs.dirs)",
      "/home/u/Videos",                                      // Video: the last line holds
      "/opt/brindell",                                       // Resource
      "/tmp",                                                // Temp
      config() + "/com.brindell.test",                       // AppConfig
      "/home/u/.local/share/com.brindell.test",              // AppData
      "/home/u/.local/share/com.brindell.test",              // AppLocalData
      "/home/u/.cache/com.brindell.test",                    // AppCache
      "/state/com.brindell.test/logs",                       // AppLog
      "/home/u/Desktop",                                     // Desktop, unset
      "/home/u/.local/bin",                                  // Executable
      "/home/u/.local/share/fonts",                          // Font
      "/home/u",                                             // Home
      "/run/user/1000",                                      // Runtime
      "error: the Template directory is not set up (XDG_TEMPLATES_DIR in user-dirs.dirs)",
  };
  // An ASSERT rather than an EXPECT, because the loop below indexes up to element 22 and must not
  // start on a shorter list.
  ASSERT_EQ(expected.size(), 23U);
  for (int number = 1; number <= 23; ++number) {
    EXPECT_EQ(resolved(number), expected[static_cast<std::size_t>(number - 1)]) << "directory " << number;
  }
  // 0 and 24 are the nearest neighbours of the valid range; 255 and 256 lie on either side of what
  // one byte can hold.
  for (const std::uint64_t number : {0U, 24U, 255U, 256U}) {
    EXPECT_FALSE(base_directory_numbered(number)) << number;
  }
}

// The decision falls on the normalized path, not on the mere presence of "..". So "a/./../b/"
// becomes "b/" and is accepted, while "a/../.." becomes ".." and is refused.
TEST_F(BaseDirectories, APathStaysInsideItsDirectory) {
  EXPECT_EQ(resolved(14, "icons/a.png"), "/home/u/.local/share/com.brindell.test/icons/a.png");
  EXPECT_EQ(resolved(11, "a/./../b/"), "/opt/brindell/b/");
  // An empty path and "." both mean the directory itself, and neither adds a trailing slash.
  EXPECT_EQ(resolved(21, ""), "/home/u");
  EXPECT_EQ(resolved(21, "."), "/home/u");
  EXPECT_EQ(resolved(21, "../v"), "error: the path \"../v\" leads out of the Home directory");
  EXPECT_EQ(resolved(21, "a/../.."), "error: the path \"a/../..\" leads out of the Home directory");
  // An absolute path is refused outright; it neither replaces the directory, as in resolve, nor is
  // appended below it, as in join.
  EXPECT_EQ(resolved(21, "/etc/passwd"), "error: the path \"/etc/passwd\" leads out of the Home directory");
}

TEST_F(BaseDirectories, AHomeThatIsNotUtf8IsAnErrorNeverAnAlteredText) {
  // The bytes 0xff and 0xfe occur in no valid UTF-8 text, so this path cannot be handed to a page
  // as JSON text unaltered.
  environment_["HOME"] = "/home/\xff\xfe";
  // Without this, AppConfig would come from the temporary config folder and never touch HOME; once
  // erased, it falls back to a folder below the bad HOME.
  environment_.erase("XDG_CONFIG_HOME");
  EXPECT_EQ(resolved(21), "error: the path of the Home directory is not valid UTF-8");
  EXPECT_EQ(resolved(13), "error: the path of the AppConfig directory is not valid UTF-8");
  EXPECT_EQ(resolved(21, "a"), "error: the path of the Home directory is not valid UTF-8");
  // A directory that does not come from $HOME is unaffected.
  EXPECT_EQ(resolved(17), "/state/com.brindell.test/logs");
}

TEST_F(BaseDirectories, WhatCannotBeFoundIsAnError) {
  environment_.erase("HOME");
  environment_.erase("XDG_RUNTIME_DIR");
  EXPECT_EQ(resolved(21), "error: $HOME names no absolute directory");
  EXPECT_EQ(resolved(22), "error: $XDG_RUNTIME_DIR names no absolute directory");
  // The user-dirs file is still found through XDG_CONFIG_HOME, but its music line begins with
  // $HOME, which can no longer be expanded.
  EXPECT_EQ(resolved(1), "error: $HOME names no absolute directory") << "the music folder is below $HOME";
  // XDG_CACHE_HOME is still set here, yet its relative value counts for nothing, so the message
  // names both variables.
  EXPECT_EQ(resolved(2), "error: neither $XDG_CACHE_HOME nor $HOME names an absolute directory");
  identifier_ = "../elsewhere";
  // HOME is still missing, so the cache folder could not be found either. That the identifier is
  // the error reported shows it is checked before the base folder is looked up.
  EXPECT_EQ(resolved(16), "error: the application identifier \"../elsewhere\" is not a valid folder name");
}

TEST_F(BaseDirectories, TheProgramBesideThisOne) {
  EXPECT_EQ(shown(resolve_external_program("helper", sources())), "/opt/brindell/helper");
  // The length argument keeps the zero byte inside the name; built from the literal alone, the
  // string would end after "a" and be a valid name.
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "bin/helper", std::string("a\0b", 3)}) {
    EXPECT_EQ(shown(resolve_external_program(name, sources())),
              "error: \"" + name + "\" is not a program's file name");
  }
  // Here the name is fine and the running program's own folder holds the bad byte, so the finished
  // path is checked as well as the name.
  EXPECT_EQ(shown(resolve_external_program("helper", sources("/opt/\xfe/brindell"))),
            "error: the path of the program beside this one is not valid UTF-8");
}

// Every operation through the road, in a private home.
class PathGroup : public ::testing::Test {
 protected:
  // Set before the application and any thread start.
  void SetUp() override {
    ::setenv("HOME", dir_.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
  }

  // Routes one command and returns the recorded reply. The application is built on the first call
  // rather than in SetUp, so a test can still change the environment beforehand; later calls reuse
  // the same application and window.
  std::string send(const std::string& command, CommandPayload arguments) {
    if (!app_) {
      auto context = brindell::testing::minimal_context();
      std::vector<std::string> commands;
      for (const char* name : {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                               "resolve_directory", "resolve_external_bin"}) {
        commands.push_back(std::string("plugin:path|") + name);
      }
      // A command missing from this list would be turned away before its handler, so a new
      // operation has to be added here to be tested.
      context.access = testing::tables_granting(commands);
      app_.emplace(brindell::testing::build_headless_app(create_application_builder(), std::move(context)));
      WindowOptions options;
      options.label = "widget";
      options.url = "http://localhost:5173/widget";
      window_ = build_webview_window(app_->handle(), options).value().id();
    }
    testing::ReplyRecorder recorder;
    route_page_command(app_->handle(), window_, command, std::move(arguments), recorder.sink());
    // Read without waiting, and no event loop runs here, so this works for commands that reply
    // before route_page_command returns. A reply arriving later would be missed.
    return recorder.last();
  }

  TempDir dir_;
  // Empty until the first send(), which uses that as its sign to build the application and open
  // the window.
  std::optional<brindell::testing::HeadlessApp> app_;
  WindowId window_ = 0;
};

TEST_F(PathGroup, EachOperationAnswersOrRejectsItsArguments) {
  // A text answer arrives as JSON, with its quotes and escapes, so expected paths are encoded the
  // same way. Errors and the bare true or false of is_absolute are compared as they are.
  const auto quoted = [](const std::string& text) { return Json(text).dump(); };
  const std::string home = dir_.path().native();
  // The running program is the test executable itself, so the Resource directory and external
  // programs are expected in its folder, wherever the build put it.
  const std::string beside = deep_link::running_program_path().value().parent_path().native();
  // Through the route, resolve starts from the process's working directory instead of the fixed
  // "/w/d" above: "a", "../b" gives this folder plus "/b".
  const std::string cwd = std::filesystem::current_path().native();
  struct Case {
    const char* command;
    Json arguments;
    std::string answer;
  };
  // Null is treated by the kind of key: for an optional "path" or "ext" it counts as absent, for a
  // required one such as normalize's "path" it is a type error. A wrong type and a wrong value
  // also read differently: "Home" is an invalid type for the directory, while 24 is a number but
  // outside 1 to 23.
  const std::vector<Case> cases{
      {"resolve_directory", {{"directory", 21}, {"path", nullptr}}, quoted(home)},
      {"resolve_directory", {{"directory", 14}}, quoted(home + "/.local/share/com.brindell.test")},
      {"resolve_directory", {{"directory", 11}, {"path", "icons/a.png"}}, quoted(beside + "/icons/a.png")},
      {"resolve_directory", {{"directory", 21}, {"path", "../x"}},
       "error: the path \"../x\" leads out of the Home directory"},
      {"resolve_directory", {{"path", "a"}}, "error: command plugin:path|resolve_directory missing required key directory"},
      {"resolve_directory", {{"directory", 24}},
       "error: invalid args `directory` for command `plugin:path|resolve_directory`: invalid value: "
       "integer `24`, expected a directory's number from 1 to 23"},
      {"resolve_directory", {{"directory", 0}},
       "error: invalid args `directory` for command `plugin:path|resolve_directory`: invalid value: "
       "integer `0`, expected a directory's number from 1 to 23"},
      {"resolve_directory", {{"directory", "Home"}},
       "error: invalid args `directory` for command `plugin:path|resolve_directory`: invalid type: "
       "string \"Home\", expected u64"},
      {"resolve_directory", {{"directory", 21}, {"path", 3}},
       "error: invalid args `path` for command `plugin:path|resolve_directory`: invalid type: integer "
       "`3`, expected a string"},
      {"resolve_external_bin", {{"name", "helper"}}, quoted(beside + "/helper")},
      {"resolve_external_bin", {{"name", "../helper"}}, "error: \"../helper\" is not a program's file name"},
      {"resolve_external_bin", Json::object(), "error: command plugin:path|resolve_external_bin missing required key name"},
      {"resolve", {{"paths", {"a", "../b"}}}, quoted(cwd + "/b")},
      {"resolve", {{"paths", Json::array()}}, quoted(cwd)},
      {"resolve", {{"paths", "a"}},
       "error: invalid args `paths` for command `plugin:path|resolve`: invalid type: string \"a\", "
       "expected a sequence"},
      {"join", {{"paths", {"/a", "/b/"}}}, quoted("/a/b/")},
      {"join", {{"paths", {"a", 1}}},
       "error: invalid args `paths` for command `plugin:path|join`: invalid type: integer `1`, expected "
       "a string"},
      {"join", Json::object(), "error: command plugin:path|join missing required key paths"},
      {"normalize", {{"path", "/a/./b/.."}}, quoted("/a")},
      {"normalize", {{"path", nullptr}},
       "error: invalid args `path` for command `plugin:path|normalize`: invalid type: null, expected a "
       "string"},
      {"dirname", {{"path", "/a/b"}}, quoted("/a")},
      {"dirname", {{"path", "/"}}, "error: the path \"/\" has no parent directory"},
      {"extname", {{"path", "/a/b.txt"}}, quoted("txt")},
      {"extname", {{"path", "/a/b"}}, "error: the path \"/a/b\" has no extension"},
      {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, quoted("b")},
      {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, quoted("b.txt")},
      {"basename", {{"path", "/a/b.txt"}, {"ext", false}},
       "error: invalid args `ext` for command `plugin:path|basename`: invalid type: boolean `false`, "
       "expected a string"},
      {"basename", {{"ext", ".txt"}}, "error: command plugin:path|basename missing required key path"},
      {"is_absolute", {{"path", "a"}}, "false"},
      {"is_absolute", {{"path", "/a"}}, "true"},
      {"is_absolute", {{"path", {"/a"}}},
       "error: invalid args `path` for command `plugin:path|is_absolute`: invalid type: sequence, "
       "expected a string"},
  };
  for (const auto& c : cases) {
    const std::string command = std::string("plugin:path|") + c.command;
    EXPECT_EQ(send(command, c.arguments), c.answer) << command << " " << c.arguments.dump();
  }
  // Kept out of the table because its rows hold JSON. A bytes payload has no keys, so the command
  // is rejected when it asks for "paths".
  EXPECT_EQ(send("plugin:path|join", RawBody{1}),
            "error: command plugin:path|join expected a value for key paths but the IPC call used a bytes "
            "payload");
}

// Replaces the HOME from SetUp, and must come before the first send(), which builds the
// application. The next test's SetUp sets HOME again, so the bad value does not carry over within
// this fixture.
TEST_F(PathGroup, AHomeThatIsNotUtf8IsAnErrorThroughTheRoadToo) {
  ::setenv("HOME", "/home/\xff", 1);
  EXPECT_EQ(send("plugin:path|resolve_directory", Json{{"directory", 21}, {"path", nullptr}}),
            "error: the path of the Home directory is not valid UTF-8");
}

}  // namespace
}  // namespace trellis
