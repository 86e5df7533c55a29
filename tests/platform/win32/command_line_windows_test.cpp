/*
 * Checks argument handling with real processes instead of a parser written for the test. One test
 * reads the test program's own command line; the other encodes a table of arguments, starts a
 * helper program with them and compares the list that the helper reports in a JSON file.
 */
#include "platform/win32/command_line_windows.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/win32/command_line.hpp"
#include "platform/win32/process_flags.hpp"
#include "platform/win32/process_windows.hpp"
#include "windows_test_support.hpp"

namespace trellis::win32 {
namespace {

using testing::TemporaryFolder;

// Used both as the program to start and as the first word of its command line, so the helper
// reports exactly this text, without ".exe", as its first argument.
constexpr std::string_view kChild = "trellis_win32_arguments_child";

TEST(CommandLineArguments, AreThoseOfThisProcess) {
  const auto arguments = command_line_arguments();
  ASSERT_TRUE(arguments.has_value()) << arguments.error().message;
  ASSERT_FALSE(arguments->empty());
  EXPECT_TRUE(arguments->front().ends_with("trellis_win32_windows_test.exe")) << arguments->front();
  // The whole filter text must be among the arguments, so this test passes only in a run started
  // with exactly this filter.
  const std::string filter = "--gtest_filter=CommandLineArguments.AreThoseOfThisProcess";
  EXPECT_NE(std::find(arguments->begin(), arguments->end(), filter), arguments->end());
}

// Each argument goes onto a real command line by the quoting rules, and the
// started program's own reading of its command line gives it back unchanged.
TEST(CommandLineArguments, ComeBackUnchangedFromARealProcess) {
  const std::vector<std::string> table = {
      "plain",
      "two words",
      "tab\tinside",
      "",
      " ",
      R"(say "hi")",
      R"(")",
      R"(a\"b)",
      R"(a\\"b)",
      R"(C:\dir\file)",
      R"(trailing\)",
      R"(trailing\\)",
      R"(with space\)",
      R"(\\server\share dir\)",
      "brindell://auth?th=abc&next=%2F#x",
      "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
  };
  const TemporaryFolder folder;
  const std::string output = folder.utf8("arguments.json");
  // The output path goes first because the helper writes to the file named by its first argument
  // after the program.
  std::vector<std::string> arguments{output};
  arguments.insert(arguments.end(), table.begin(), table.end());
  const auto line = windows_command_line(kChild, arguments);
  ASSERT_TRUE(line.has_value());
  const auto started = start_process(kChild, *line, kCreateNoWindow);
  ASSERT_TRUE(started.has_value()) << started.error().message;

  // The helper renames the finished file into place, so once this name exists its JSON is
  // complete.
  const auto written = testing::wait_for_file(folder.path() / L"arguments.json");
  ASSERT_TRUE(written.has_value()) << "the helper program wrote nothing";
  std::vector<std::string> expected{std::string(kChild), output};
  expected.insert(expected.end(), table.begin(), table.end());
  EXPECT_EQ(nlohmann::json::parse(*written).at("arguments").get<std::vector<std::string>>(), expected);
}

}  // namespace
}  // namespace trellis::win32
