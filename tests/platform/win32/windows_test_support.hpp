#pragma once

// What the Windows tests share: private folders, the test program's own
// folder, and waiting for a file that another process writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trellis::win32::testing {

// A new, empty folder of the test's own in the user's temporary folder,
// removed with its content at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // A path inside the folder, in UTF-8.
  [[nodiscard]] std::string utf8(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Makes `folder` the working folder, and the previous one again at the end.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// The folder of the running test program, where the helper programs are built.
[[nodiscard]] std::filesystem::path test_program_folder();

// The content of the file at `path` once it exists, or nothing when it still
// does not exist at the deadline. Writers create it whole, by renaming.
[[nodiscard]] std::optional<std::string> wait_for_file(const std::filesystem::path& path);

// UTF-8 to UTF-16 for the tests' own texts, which are valid.
[[nodiscard]] std::wstring wide(std::string_view text);

}  // namespace trellis::win32::testing
