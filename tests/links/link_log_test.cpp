/*
 * Checks how the link log stamps, formats and appends lines, using real files below a temporary
 * state directory. LogFixture points XDG_STATE_HOME there and builds a headless application, whose
 * handle append_links_log() takes. The tests then read the file back, or first put a folder or a
 * FIFO in its place to see that a call which cannot write returns quietly and that a later one
 * works again.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "links/link_log.hpp"
#include "platform/lib/unique_fd.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using brindell::testing::read_file;
using brindell::testing::TempDir;
using Clock = std::chrono::system_clock;

// Points $XDG_STATE_HOME below `root` and gives the log directory there. Each
// test runs in a process of its own, so this happens before any thread starts.
std::filesystem::path use_state_home(const TempDir& root) {
  setenv("XDG_STATE_HOME", (root.path() / "state").c_str(), 1);
  return root.path() / "state" / "com.brindell.test" / "logs";
}

// The member order matters: the initialiser of `logs` sets XDG_STATE_HOME, so it must run before
// `app` is built. `root` comes first because `logs` needs it, and is destroyed last.
struct LogFixture {
  TempDir root;
  std::filesystem::path logs;
  brindell::testing::HeadlessApp app;

  LogFixture()
      : logs(use_state_home(root)),
        app(brindell::testing::build_headless_app(trellis::create_application_builder())) {}
  [[nodiscard]] std::filesystem::path file() const { return logs / "links.log"; }
};

// Parts of a second are cut off, not rounded: 9990 ms gives 9. Times before the epoch are held at
// 0; a plain conversion of -3600 to the unsigned result would give a huge number.
TEST(LinkLogLine, StampIsWholeSecondsAndZeroBefore1970) {
  const struct {
    Clock::duration since_epoch;
    std::uint64_t seconds;
  } cases[] = {
      {9990ms, 9}, {0s, 0}, {-1ms, 0}, {-3600s, 0}, {1700000000s + 999ms, 1700000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brindell::unix_seconds(Clock::time_point(c.since_epoch)), c.seconds)
        << c.since_epoch.count();
  }
}

// The blank after the stamp stays even for an empty message, and a line feed inside a message is
// not escaped, so one message can span several lines.
TEST(LinkLogLine, MessageIsWrittenAsItIs) {
  EXPECT_EQ(brindell::links_log_line(9, "start 0.1.6"), "9 start 0.1.6\n");
  EXPECT_EQ(brindell::links_log_line(12, ""), "12 \n");
  EXPECT_EQ(brindell::links_log_line(0, "a\nb"), "0 a\nb\n");
}

TEST(LinkLog, FirstCallCreatesTheFoldersAndAPrivateFileWithOneLine) {
  LogFixture fixture;
  // Building the application must not have made the folder already, or the test could not show
  // that the first call does.
  ASSERT_FALSE(std::filesystem::exists(fixture.logs.parent_path()));
  // The exact stamp cannot be known beforehand, so it is held between two clock readings.
  const auto before = brindell::unix_seconds(Clock::now());
  brindell::append_links_log(fixture.app.handle(), "start 0.1.6");
  const auto after = brindell::unix_seconds(Clock::now());

  const std::string text = read_file(fixture.file());
  const auto blank = text.find(' ');
  ASSERT_NE(blank, std::string::npos) << text;
  const auto stamp = std::stoull(text.substr(0, blank));
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(text.substr(blank), " start 0.1.6\n");

  struct stat info {};
  ASSERT_EQ(stat(fixture.file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(LinkLog, AppendsAfterTheLastByteAndKeepsMessagesUnchanged) {
  LogFixture fixture;
  std::filesystem::create_directories(fixture.logs);
  // The old text has no line feed at its end, so the first stamp joins it directly. What follows
  // it is a stamp, a blank and a line feed for the empty message, then the second stamp and its
  // two lines.
  std::ofstream(fixture.file(), std::ios::binary) << "old line without end";
  const auto app = fixture.app.handle();
  brindell::append_links_log(app, "");
  brindell::append_links_log(app, "two\nlines");

  const std::string text = read_file(fixture.file());
  const std::string old = "old line without end";
  ASSERT_EQ(text.substr(0, old.size()), old);
  std::istringstream rest(text.substr(old.size()));
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::string tail;
  rest >> first;
  ASSERT_EQ(rest.get(), ' ');
  ASSERT_EQ(rest.get(), '\n');
  rest >> second;
  // With a zero byte as the delimiter, getline reads across the line feeds to the end of the text.
  std::getline(rest, tail, '\0');
  EXPECT_EQ(tail, " two\nlines\n");
  EXPECT_LE(first, second);
}

TEST(LinkLog, AFolderInThePlaceOfTheFileCostsOnlyTheLine) {
  LogFixture fixture;
  // Makes links.log itself a folder, so that opening it for writing fails.
  std::filesystem::create_directories(fixture.file());
  brindell::append_links_log(fixture.app.handle(), "lost");
  EXPECT_TRUE(std::filesystem::is_directory(fixture.file()));
  EXPECT_TRUE(std::filesystem::is_empty(fixture.file()));

  // The next call tries again from the start.
  std::filesystem::remove(fixture.file());
  brindell::append_links_log(fixture.app.handle(), "kept");
  const std::string text = read_file(fixture.file());
  EXPECT_TRUE(text.ends_with(" kept\n")) << text;
}

TEST(LinkLog, AFifoInThePlaceOfTheFileNeitherBlocksNorReceivesTheLine) {
  LogFixture fixture;
  std::filesystem::create_directories(fixture.logs);
  ASSERT_EQ(::mkfifo(fixture.file().c_str(), 0600), 0);
  // With no reader, an open that waited for one would never return.
  brindell::append_links_log(fixture.app.handle(), "no reader");

  // With a reader the open succeeds, and the writer must still refuse it.
  const trellis::UniqueFd reader(::open(fixture.file().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  brindell::append_links_log(fixture.app.handle(), "a reader");
  char byte = 0;
  // An empty FIFO gives 0 when no writer has it open and -1 while one does. A result of 1 would
  // mean that a byte was written.
  EXPECT_LE(::read(reader.get(), &byte, 1), 0) << "a line went into the FIFO";

  std::filesystem::remove(fixture.file());
  brindell::append_links_log(fixture.app.handle(), "kept");
  const std::string text = read_file(fixture.file());
  EXPECT_TRUE(text.ends_with(" kept\n")) << text;
  // Both refused messages contain this word, so one search covers them.
  EXPECT_EQ(text.find("reader"), std::string::npos) << text;
}

TEST(LinkLog, NoLogDirectoryIsSilent) {
  // The XDG rules ignore a relative path, and without HOME there is no default to fall back on.
  // LogFixture would set an absolute path, so it is not used here.
  setenv("XDG_STATE_HOME", "relative", 1);
  unsetenv("HOME");
  auto app = brindell::testing::build_headless_app(trellis::create_application_builder());
  brindell::append_links_log(app.handle(), "nowhere");
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

}  // namespace
