#pragma once
// Reading the link log in tests, and the check that no sign-in token reached it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.hpp"

namespace brindell::testing {

// The messages of the log's lines, each without its time stamp and blank.
[[nodiscard]] inline std::vector<std::string> log_messages(const std::filesystem::path& file) {
  std::vector<std::string> messages;
  const std::string text = read_file(file);
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    const auto blank = line.find(' ');
    messages.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return messages;
}

// Fails the test when any run of four characters of `token` appears in `log`.
inline void expect_no_token_run(std::string_view log, std::string_view token) {
  for (std::size_t i = 0; i + 4 <= token.size(); ++i) {
    EXPECT_EQ(log.find(token.substr(i, 4)), std::string_view::npos)
        << "the log holds \"" << token.substr(i, 4) << "\" of a token:\n" << log;
  }
}

}  // namespace brindell::testing
