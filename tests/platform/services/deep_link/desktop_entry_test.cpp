/*
 * Checks the desktop entry that makes a program the handler of a URL scheme, from the quoting of
 * its path to the registration itself. split_exec reads an Exec value back as a desktop would, so
 * the quoting is tested by a round trip, and desktop-file-validate and xdg-mime give a second
 * opinion from outside. The last test changes the environment of the process and writes real
 * files, but inside a temporary directory.
 */
#include "platform/services/deep_link/desktop_entry.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/process_launch.hpp"
#include "tests/support/files.hpp"
#include "tests/support/process.hpp"

namespace trellis::deep_link {
namespace {

using brindell::testing::read_file;
using brindell::testing::TempDir;

// The arguments that a desktop reads from an Exec= value, as the entry rules
// say: the string escapes undone, then the quoting, then "%%" taken as "%".
// Field codes stay as they are.
std::vector<std::string> split_exec(std::string_view value) {
  // This pass must come first, because the quoting was written before the string escapes were laid
  // over it. An escape with no special meaning gives the character itself, and a backslash at the
  // very end is kept.
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      unescaped.push_back(next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next);
    } else {
      unescaped.push_back(value[i]);
    }
  }
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  // Kept apart from `current`, so that a quoted empty argument is still counted as one.
  bool in_argument = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (quoted) {
      if (c == '\\' && i + 1 < unescaped.size()) {
        // Inside quotes a backslash takes the next character as it is, so an escaped quote doesn't
        // end the argument.
        current.push_back(unescaped[++i]);
      } else if (c == '"') {
        quoted = false;
      } else {
        current.push_back(c);
      }
    } else if (c == '"') {
      quoted = in_argument = true;
    } else if (c == ' ') {
      if (in_argument) args.push_back(std::exchange(current, {}));
      in_argument = false;
    } else {
      current.push_back(c);
      in_argument = true;
    }
  }
  if (in_argument) args.push_back(current);
  for (auto& arg : args) {
    // The field code must stay recognisable; in the other arguments each "%%" becomes one "%", so
    // "100%%" reads "100%".
    if (arg == "%u") continue;
    std::string plain;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      plain.push_back(arg[i]);
      if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') ++i;
    }
    arg = plain;
  }
  return args;
}

const UrlSchemeRegistration kRegistration{"brindell", "com.brindell.desktop", "Brindell"};

TEST(DesktopEntry, AnAwkwardPathIsQuotedSoThatTheDesktopGetsItBackWhole) {
  TempDir dir;
  for (const std::string& program :
       {std::string("/opt/Brindell/brindell"), std::string("/home/ann/my apps/\"q\" back\\slash 100% $HOME `x`/brindell"),
        std::string("/home/zo\xC3\xAB/\xE6\x96\x87/br ndell")}) {
    SCOPED_TRACE(program);
    const auto exec = desktop_entry_exec(program);
    ASSERT_TRUE(exec) << exec.error().message;
    // The path must come back as one argument, blanks included, with the field code as a separate
    // second one.
    EXPECT_EQ(split_exec(*exec), (std::vector<std::string>{program, "%u"})) << *exec;
    const auto text = desktop_entry_text(kRegistration, program);
    ASSERT_TRUE(text);
    // The newlines on both sides make sure that the value fills a whole line of its own.
    EXPECT_NE(text->find("\nExec=" + *exec + "\n"), std::string::npos) << *text;
    const auto file = dir.path() / "com.brindell.desktop.desktop";
    std::ofstream(file) << *text;
    // The paths are passed as $1 and $2, with "sh" as $0, so the shell never parses them as part
    // of the script.
    const auto validated = trellis::run_to_completion(
        "/bin/sh", {"-c", "desktop-file-validate \"$1\" > \"$2\" 2>&1", "sh", file.string(),
                    (dir.path() / "validate.out").string()});
    ASSERT_TRUE(validated) << validated.error().message;
    EXPECT_EQ(*validated, 0) << read_file(dir.path() / "validate.out") << *text;
    EXPECT_EQ(read_file(dir.path() / "validate.out"), "") << "no hint or warning either";
  }
  EXPECT_EQ(*desktop_entry_exec(R"(/a b/"q"\%$)"), R"("/a b/\\"q\\"\\\\%%\\$" %u)");
}

TEST(DesktopEntry, TheEntryNamesTheSchemeAndRefusesWhatItCannotCarry) {
  EXPECT_EQ(*desktop_entry_text(kRegistration, "/opt/brindell"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Brindell\n"
            "Exec=\"/opt/brindell\" %u\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/brindell;\n");
  // A line break would let the path add a key of its own to the entry. Other control characters,
  // bytes that are not UTF-8 and an empty path are refused too.
  for (const std::string& program : {std::string("/opt/a\nExec=evil"), std::string("/opt/\x01"),
                                    std::string("/opt/\x7F"), std::string("/opt/\xFF"), std::string()}) {
    EXPECT_FALSE(desktop_entry_exec(program)) << testing::PrintToString(program);
  }
  EXPECT_FALSE(desktop_entry_text({"brin dell", "com.brindell.desktop", "Brindell"}, "/opt/brindell"));
  EXPECT_FALSE(desktop_entry_text({"brindell", "com.brindell.desktop", "Brin\ndell"}, "/opt/brindell"));
  EXPECT_EQ(desktop_entry_file_name("com.brindell.desktop"), "com.brindell.desktop.desktop");
  // The identifier becomes a file name, so it must not be empty, name a directory or contain a
  // slash.
  for (const char* identifier : {"", ".", "..", "a/b", "../x"}) {
    EXPECT_FALSE(desktop_entry_file_name(identifier)) << identifier;
  }
}

TEST(DesktopEntry, AReplacedProgramIsStillNamedByItsPath) {
  EXPECT_EQ(without_deleted_suffix("/opt/brindell (deleted)"), "/opt/brindell");
  EXPECT_EQ(without_deleted_suffix("/opt/brindell"), "/opt/brindell");
  // Only one suffix is removed, so a file whose name really ends that way keeps its own.
  EXPECT_EQ(without_deleted_suffix("/opt/brindell (deleted) (deleted)"), "/opt/brindell (deleted)");
  const auto self = running_program_path();
  ASSERT_TRUE(self) << self.error().message;
  // Tied to the name of the test binary: renaming the build target means changing it here.
  EXPECT_EQ(self->filename(), "trellis_deep_link_test");
}

// Writes into this test's own XDG directories only; each test runs in a
// process of its own, before any thread starts.
TEST(DesktopEntry, RegisteringWritesTheEntryAndMakesItTheDefaultHandler) {
  TempDir dir;
  for (const char* sub : {"data", "config"}) std::filesystem::create_directories(dir.path() / sub);
  // HOME and the XDG variables all lead into the temporary directory, so neither the user's
  // settings nor the system's entries can decide the answer of xdg-mime.
  ASSERT_EQ(::setenv("HOME", dir.path().c_str(), 1), 0);
  ASSERT_EQ(::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1), 0);
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1), 0);
  ASSERT_EQ(::setenv("XDG_DATA_DIRS", (dir.path() / "data").c_str(), 1), 0);
  ASSERT_EQ(::setenv("XDG_CONFIG_DIRS", (dir.path() / "config").c_str(), 1), 0);
  ::unsetenv("XDG_CURRENT_DESKTOP");
  ::unsetenv("DESKTOP_SESSION");

  const auto entry = dir.path() / "data" / "applications" / "com.brindell.desktop.desktop";
  std::filesystem::create_directories(entry.parent_path());
  // Puts an older entry in the way, so that registering has to replace the text instead of keeping
  // or extending it.
  std::ofstream(entry) << "an entry of an older place of the program";
  const auto registered = register_desktop_url_scheme(kRegistration);
  ASSERT_TRUE(registered) << registered.error().message;
  EXPECT_EQ(read_file(entry), *desktop_entry_text(kRegistration, running_program_path()->native()));
  // Asks xdg-mime itself, which shows that the entry was made the default and not merely written.
  const auto asked = trellis::run_to_completion(
      "/bin/sh", {"-c", "xdg-mime query default x-scheme-handler/brindell > \"$1\"", "sh",
                  (dir.path() / "query.out").string()});
  ASSERT_TRUE(asked);
  EXPECT_EQ(read_file(dir.path() / "query.out"), "com.brindell.desktop.desktop\n");

  EXPECT_FALSE(register_desktop_url_scheme({"brindell", "a/b", "Brindell"}));
  // Done last, because xdg-mime can no longer be found through PATH from here on and the query
  // above needs it.
  ASSERT_EQ(::setenv("PATH", dir.path().c_str(), 1), 0);
  EXPECT_FALSE(register_desktop_url_scheme(kRegistration)) << "no xdg-mime to run";
}

}  // namespace
}  // namespace trellis::deep_link
