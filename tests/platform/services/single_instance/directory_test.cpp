/*
 * Checks which directories are accepted as private: a real directory of the current user with mode
 * exactly 0700, created when missing. Each rejected entry differs from an acceptable one in a
 * single respect, so its rejection points to that property. The last test passes such a directory
 * through XDG_RUNTIME_DIR.
 */
#include "platform/services/single_instance/runtime_directory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace trellis::single_instance {
namespace {

namespace fs = std::filesystem;

class PrivateDirectory : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/si-dir-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path root_;
};

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  // lstat looks at the entry itself instead of following a link.
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST_F(PrivateDirectory, MissingOneIsCreatedPrivate) {
  // The umask is process-wide, so it is restored afterwards. A fixed 022 would leave a plain 0777
  // creation at 0755.
  const mode_t old_mask = ::umask(022);
  const auto made = checked_private_directory(root_ / "new");
  ::umask(old_mask);
  ASSERT_TRUE(made.has_value()) << made.error().message;
  EXPECT_EQ(*made, root_ / "new");
  EXPECT_EQ(mode_of(root_ / "new"), 0700U);
  EXPECT_TRUE(checked_private_directory(root_ / "new").has_value());
}

TEST_F(PrivateDirectory, AnythingButAPrivateDirectoryIsRejected) {
  fs::create_directory(root_ / "open");
  ASSERT_EQ(::chmod((root_ / "open").c_str(), 0755), 0);
  fs::create_directory(root_ / "sticky");
  // Only the sticky bit separates 01700 from the accepted 0700.
  ASSERT_EQ(::chmod((root_ / "sticky").c_str(), 01700), 0);
  fs::create_directory(root_ / "target");
  ASSERT_EQ(::chmod((root_ / "target").c_str(), 0700), 0);
  // The link leads to an acceptable directory, so only being a link can disqualify it.
  fs::create_directory_symlink(root_ / "target", root_ / "link");
  std::ofstream(root_ / "file") << "x";
  ASSERT_EQ(::chmod((root_ / "file").c_str(), 0700), 0);

  for (const char* name : {"open", "sticky", "link", "file"}) {
    EXPECT_FALSE(checked_private_directory(root_ / name).has_value()) << name;
  }
  // Missing parents are not created.
  EXPECT_FALSE(checked_private_directory(root_ / "no" / "parent").has_value());
  EXPECT_TRUE(checked_private_directory(root_ / "target").has_value());
}

TEST_F(PrivateDirectory, AnotherUsersDirectoryIsRejected) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  fs::create_directory(root_ / "theirs");
  ASSERT_EQ(::chmod((root_ / "theirs").c_str(), 0700), 0);
  ASSERT_EQ(::chown((root_ / "theirs").c_str(), 65534, 65534), 0);
  EXPECT_FALSE(checked_private_directory(root_ / "theirs").has_value());
}

TEST_F(PrivateDirectory, UsableRuntimeDirectoryIsTaken) {
  // No thread runs yet, so setting the variable is safe.
  ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1), 0);
  // mkdtemp made root_ with mode 0700, so it qualifies.
  const auto directory = runtime_directory();
  ASSERT_TRUE(directory.has_value()) << directory.error().message;
  EXPECT_EQ(*directory, root_);
}

}  // namespace
}  // namespace trellis::single_instance
