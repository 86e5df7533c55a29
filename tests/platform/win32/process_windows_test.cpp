/*
 * Starts real child processes to check where start_process looks for a program and which inputs it
 * refuses. Each search test puts a copy of the helper program, under a name of its own, into a
 * temporary folder and then makes that folder either part of PATH or the working folder.
 */
#include "platform/win32/process_windows.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/command_line.hpp"
#include "platform/win32/process_flags.hpp"
#include "windows_test_support.hpp"

namespace trellis::win32 {
namespace {

using testing::TemporaryFolder;

// A copy of the helper program in `folder`, named `name`.
void copy_helper(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::copy_file(testing::test_program_folder() / L"trellis_win32_arguments_child.exe",
                             folder / testing::wide(name + ".exe"));
}

// Started, the helper program writes its arguments to `output`.
Status start_helper(const std::string& name, const std::string& output) {
  const auto line = windows_command_line(name, std::vector<std::string>{output});
  if (!line) return fail("no command line");
  return start_process(name, *line, kCreateNoWindow);
}

TEST(StartProcess, FindsAProgramInAFolderOfPath) {
  const TemporaryFolder folder;
  const std::string name = "brindell-on-path";
  copy_helper(folder.path(), name);
  const wchar_t* path = _wgetenv(L"PATH");
  // The new folder goes in front of the present PATH, which may be unset and then counts as empty.
  const std::wstring extended = folder.path().native() + L";" + (path != nullptr ? path : L"");
  ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", extended.c_str()));

  const auto started = start_helper(name, folder.utf8("out.json"));
  ASSERT_TRUE(started.has_value()) << started.error().message;
  // A successful start says only that some process was created; the output file shows that the
  // helper itself ran and received its argument.
  EXPECT_TRUE(testing::wait_for_file(folder.path() / L"out.json").has_value());
}

// A program planted in the working folder is not the one meant.
TEST(StartProcess, NeverSearchesTheWorkingFolder) {
  const TemporaryFolder folder;
  const std::string name = "brindell-planted";
  copy_helper(folder.path(), name);
  // Declared after the temporary folder, so it is destroyed first. Windows does not remove a
  // folder that is a process's working folder, so the previous one must be back before the
  // removal.
  const testing::WorkingFolder working(folder.path());
  const auto started = start_helper(name, folder.utf8("out.json"));
  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error().message, "\"brindell-planted.exe\" was not found");
}

TEST(StartProcess, WhatCannotBeStartedIsAnError) {
  const struct {
    std::string_view program;
    std::string_view line;
    std::string_view error;
  } cases[] = {
      {"brindell-no-such-program", "\"brindell-no-such-program\"",
       "\"brindell-no-such-program.exe\" was not found"},
      {"C:\\Windows\\rundll32", "\"rundll32\"",
       "\"C:\\Windows\\rundll32\" is not a program name without a folder"},
      {"", "\"\"", "\"\" is not a program name without a folder"},
      {"rundll32", std::string_view("\"rundll32\" a\0b", 15), "the command line holds a NUL character"},
      {"rundll32", "\"rundll32\" \xFF", "the text is not valid UTF-8"},
  };
  // The last two cases name a program that Windows has, so the command line alone is to blame for
  // their errors. The second is refused for its folder part, whether or not such a file exists.
  for (const auto& c : cases) {
    const auto started = start_process(c.program, c.line, kCreateNoWindow);
    ASSERT_FALSE(started.has_value()) << c.program;
    EXPECT_EQ(started.error().message, c.error);
  }
}

}  // namespace
}  // namespace trellis::win32
