/*
 * Saves by writing a temporary file beside the target and renaming it over the target once it is
 * complete. Each early return before the rename leaves the removal of the temporary file to the
 * TemporaryFile destructor. A process killed in between runs no destructor, so
 * remove_leftover_temporary_files finds such copies later by the same naming scheme; a change to
 * the scheme must keep both functions in step.
 */
#include "platform/services/window_state/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/lib/unique_fd.hpp"

namespace trellis {

namespace {

// The temporary file, removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  // A copy would bring a second destructor that unlinks the same path.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!committed_) ::unlink(path_.c_str());
  }
  [[nodiscard]] const std::string& path() const { return path_; }
  // To be called only after the rename has succeeded. From then on the temporary name is free for
  // another save to take, so the destructor must not unlink it.
  void commit() { committed_ = true; }

 private:
  std::string path_;
  bool committed_ = false;
};

// Reads errno, so it has to be called directly after the system call that failed.
std::unexpected<Error> system_failure(std::string_view what, const std::filesystem::path& path) {
  return fail(fmt::format("cannot {} {}: {}", what, path.string(), std::strerror(errno)));
}

// mkostemp requires the name to end in these six characters and replaces them; the clean-up relies
// on their number as well.
constexpr std::string_view kUniqueSuffix = "XXXXXX";

// A bare name such as "state.json" has an empty parent path, which cannot be opened as a
// directory; "." stands in for it.
std::filesystem::path directory_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A hidden name in the same directory, so that the rename stays on one file
// system; the unique characters come last.
std::string temporary_name_prefix(const std::filesystem::path& path) {
  return "." + path.filename().string() + ".";
}

// A write may take only part of the data: if 4 of 10 bytes are written, the next pass offers the
// other 6. Empty contents succeed without a write.
bool write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const auto written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Status replace_file_atomically(const std::filesystem::path& path, std::string_view contents,
                               SaveDurability durability) {
  const auto dir = directory_of(path);
  std::string pattern = (dir / (temporary_name_prefix(path) + std::string(kUniqueSuffix))).string();
  // Fills the unique characters into `pattern` itself, so the string holds the real name only
  // after this call. The file is created readable and writable by its owner alone, and the target
  // takes on that mode with the rename.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return system_failure("create a temporary file in", dir);
  UniqueFd file(fd);
  TemporaryFile temporary(std::move(pattern));

  if (!write_all(file.get(), contents)) return system_failure("write", temporary.path());
  // Flushed before the rename; otherwise a power loss could leave the new name pointing at
  // contents that never reached the disk.
  if (durability == SaveDurability::synced && ::fsync(file.get()) != 0) {
    return system_failure("flush", temporary.path());
  }
  // Closed explicitly, since some file systems report a failed write only at this point, while the
  // old file is still in place.
  if (!file.close()) return system_failure("close", temporary.path());
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) return system_failure("replace", path);
  temporary.commit();

  if (durability == SaveDurability::synced) {
    // The rename itself is durable only once the directory is flushed.
    UniqueFd directory(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) return system_failure("flush", dir);
  }
  return {};
}

void remove_leftover_temporary_files(const std::filesystem::path& path) {
  const std::string prefix = temporary_name_prefix(path);
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory_of(path), error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // For "a.json" the prefix ".a.json." has 8 characters, so only names of exactly 14 can match.
    if (name.size() != prefix.size() + kUniqueSuffix.size() || !name.starts_with(prefix)) continue;
    // Links are not followed: only a file of that name can be a leftover.
    std::error_code ignored;
    if (entry->symlink_status(ignored).type() == std::filesystem::file_type::regular) {
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

}  // namespace trellis
