/*
 * Runs real installers, written as small shell scripts, through install_update and checks what
 * they were given and what stays on disk. A successful start ends the calling process, so that
 * test works in a child and learns the outcome from files the script and the hook write. The
 * fixture points the cache directory into a temporary directory, which is where installers are
 * stored and where the updater service clears old ones at startup. Argument order and file names
 * are checked separately, without starting anything.
 */
#include "platform/services/updater/install.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/core/process.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/process.hpp"
#include "tests/support/update_server.hpp"

namespace {

using brindell::testing::read_file;
using brindell::testing::wait_for_file;
using brindell::testing::TempDir;

// The span borrows the text, which must outlive it; for a literal, the closing NUL is not part of
// the view.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A closing newline adds no empty last entry, but empty lines in between are kept: "a\n\nb\n"
// gives three entries. The count of 9 below depends on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Install : public ::testing::Test {
 protected:
  // Set before any thread starts.
  void SetUp() override { ::setenv("XDG_CACHE_HOME", (dir_.path() / "cache").c_str(), 1); }

  // The middle directory is the identifier set in update(), so the two must change together.
  [[nodiscard]] std::filesystem::path updates() const {
    return dir_.path() / "cache" / "com.brindell.test" / "updates";
  }

  static trellis::AvailableUpdate update() {
    trellis::AvailableUpdate update;
    update.version = *trellis::parse_version("0.2.0");
    update.install_mode = "passive";
    update.identifier = "com.brindell.test";
    update.installer_name = "Brindell-0.2.0-installer";
    return update;
  }

  TempDir dir_;
};

TEST(InstallerArguments, TheModeFlagThenTheExtraArgumentsThenTheLaunchArgumentsAfterThePath) {
  trellis::AvailableUpdate update;
  struct Case {
    const char* mode;
    std::vector<std::string> extra;
    std::vector<std::string> launch;
    std::vector<std::string> arguments;
  };
  // The first launch argument is the program's own path and is dropped, so {"p", "x"} passes on
  // just "x". An empty launch list must add nothing, and "a b" and "" each stay a single argument.
  const Case cases[] = {
      {"passive", {}, {"/usr/bin/brindell"}, {"--passive"}},
      {"passive", {"/S", "a b"}, {"/usr/bin/brindell", "brindell://auth?th=t", ""},
       {"--passive", "/S", "a b", "brindell://auth?th=t", ""}},
      {"basicUi", {}, {}, {"--basic-ui"}},
      {"quiet", {}, {"p", "x"}, {"--quiet", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    update.install_mode = c.mode;
    update.installer_args = c.extra;
    update.launch_args = c.launch;
    EXPECT_EQ(trellis::updater::installer_arguments(update), c.arguments);
  }
  EXPECT_EQ(trellis::updater::installer_file_name("Brindell", *trellis::parse_version("1.0.0-rc.1+b")),
            "Brindell-1.0.0-rc.1+b-installer");
  // Slash and space become underscores while dots stay, so the product name cannot add directories
  // to the path.
  EXPECT_EQ(trellis::updater::installer_file_name("A/../b c", *trellis::parse_version("1.0.0")),
            "A_.._b_c-1.0.0-installer");
}

// The started installer ends the process, so this runs in a child.
using InstallDeathTest = Install;

TEST_F(InstallDeathTest, AStartedInstallerRunsOnItsOwnFromAPrivateFileAndTheProcessEndsWithZero) {
  const auto record = dir_.path() / "record";
  const auto marker = dir_.path() / "hook-ran";
  // The script records its path, four arguments, session id (field 6 of its stat entry), process
  // id, file mode and the hook's trace: nine lines. It writes to a temporary name and renames it,
  // so the waiting test can't read half a record. If the marker is missing, the group ends with a
  // failure, the rename is skipped and the record does not appear.
  const std::string script = "#!/bin/sh\n{\n"
                             "  printf '%s\\n' \"$0\" \"$@\"\n"
                             "  cut -d' ' -f6 /proc/$$/stat\n"
                             "  echo $$\n"
                             "  stat -c %a \"$0\"\n"
                             "  test -e '" + marker.string() + "' && echo hook-ran\n"
                             "} > '" + record.string() + ".tmp' && mv '" + record.string() + ".tmp' '" +
                             record.string() + "'\n";
  // Control comes back from install_update on failure alone; the message on stderr and exit code 9
  // then both break the expectation below.
  const auto install = [&] {
    auto pending = update();
    pending.installer_args = {"/S"};
    pending.launch_args = {"/opt/brindell/brindell", "brindell://auth?th=tok", "two words"};
    pending.before_exit = [marker] { brindell::testing::write_file(marker, ""); };
    auto started = trellis::install_update(pending, as_bytes(script));
    trellis::write_to_stderr("not started: " + started.error().message);
    trellis::end_process(9);
  };
  EXPECT_EXIT(install(),
      testing::ExitedWithCode(0), "^$");
  // The installer goes on after the child has exited, so the record may appear later than the exit
  // that was just checked.
  ASSERT_TRUE(wait_for_file(record));
  const auto lines = lines_of(read_file(record));
  ASSERT_EQ(lines.size(), 9u) << read_file(record);
  const std::filesystem::path installer = lines[0];
  EXPECT_EQ(installer.filename(), "Brindell-0.2.0-installer");
  // Two levels up is the updates directory, so the installer lies in a subdirectory made for it.
  EXPECT_EQ(installer.parent_path().parent_path(), updates());
  EXPECT_EQ((std::vector<std::string>(lines.begin() + 1, lines.begin() + 5)),
            (std::vector<std::string>{"--passive", "/S", "brindell://auth?th=tok", "two words"}));
  // A process whose session id equals its own process id is the leader of that session.
  EXPECT_EQ(lines[5], lines[6]) << "the installer leads a session of its own";
  EXPECT_EQ(lines[7], "700");
  EXPECT_EQ(lines[8], "hook-ran");
  struct stat info{};
  ASSERT_EQ(::stat(installer.parent_path().c_str(), &info), 0);
  // st_mode also holds the file type, so the mask leaves the permission bits alone to compare.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(Install, AnInstallerThatCannotStartIsAnErrorAndLeavesNoFileBehind) {
  bool hook_ran = false;
  auto pending = update();
  pending.before_exit = [&hook_ran] { hook_ran = true; };
  auto started = trellis::install_update(pending, as_bytes("no program at all"));
  ASSERT_FALSE(started);
  // The hook runs before the start is attempted, so a caller can get an error back after its
  // before_exit work is already done.
  EXPECT_TRUE(hook_ran);
  // is_empty throws on a missing path, hence the assertion first. The updates directory stays, but
  // the subdirectory for this installer is gone.
  ASSERT_TRUE(std::filesystem::is_directory(updates()));
  EXPECT_TRUE(std::filesystem::is_empty(updates()));

  // Nowhere to write it: the cache directory is a file.
  std::filesystem::remove_all(dir_.path() / "cache");
  // A file in place of a directory blocks creation even for root, which permission bits would not.
  brindell::testing::write_file(dir_.path() / "cache", "");
  EXPECT_FALSE(trellis::install_update(pending, as_bytes("#!/bin/sh\n")));
}

TEST_F(Install, TheServiceRemovesWhatEarlierRunsLeftWhenItStarts) {
  std::filesystem::create_directories(updates() / "a1b2c3");
  brindell::testing::write_file(updates() / "a1b2c3" / "Brindell-0.2.0-installer", "old");
  // A neighbour of the updates directory, to show that the cleanup does not reach the rest of the
  // application's cache.
  brindell::testing::write_file(dir_.path() / "cache" / "com.brindell.test" / "other", "kept");
  auto builder = trellis::create_application_builder();
  builder.register_plugin(trellis::init_updater());
  auto app = brindell::testing::build_headless_app(std::move(builder));
  EXPECT_FALSE(std::filesystem::exists(updates()));
  EXPECT_EQ(read_file(dir_.path() / "cache" / "com.brindell.test" / "other"), "kept");
}

}  // namespace
