/*
 * Checks the config and log folders against the real folders of the current user, then creates and
 * removes them on disk. The process id in the identifier keeps parallel runs apart.
 */
#include "platform/win32/known_folders_windows.hpp"

#include <filesystem>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "windows_test_support.hpp"

namespace trellis::win32 {
namespace {

TEST(KnownFolders, TheProgramsFoldersLieUnderTheUsersAndCanBeMade) {
  // An identifier of the test's own, so that its folders can go again.
  const std::string identifier = "com.brindell.desktop.test-" + std::to_string(GetCurrentProcessId());
  const auto roaming = roaming_app_data_folder();
  const auto local = local_app_data_folder();
  const auto config = user_config_dir(identifier);
  const auto log = user_log_dir(identifier);
  ASSERT_TRUE(roaming && local && config && log);
  EXPECT_NE(*roaming, *local);
  EXPECT_EQ(*config, *roaming + "\\" + identifier);
  EXPECT_EQ(*log, *local + "\\" + identifier + "\\logs");

  for (const std::string& dir : {*config, *log}) {
    // Converted to UTF-16 first, because a path built from a narrow string would be read in the
    // system's code page.
    const std::filesystem::path path(testing::wide(dir));
    EXPECT_TRUE(path.is_absolute()) << dir;
    std::filesystem::create_directories(path);
    EXPECT_TRUE(std::filesystem::is_directory(path)) << dir;
  }
  std::filesystem::remove_all(testing::wide(*config));
  // The log folder lies one level below the identifier's folder, so removing only the log folder
  // would leave its parent behind.
  std::filesystem::remove_all(testing::wide(*local + "\\" + identifier));
}

}  // namespace
}  // namespace trellis::win32
