/*
 * Picks a directory that is private to the current user: the one XDG_RUNTIME_DIR names if it
 * passes the checks, otherwise one under /tmp that is created on demand. An unfit variable is
 * passed over silently, while a failure of the fallback reaches the caller.
 */
#include "platform/services/single_instance/runtime_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace trellis::single_instance {

namespace {

std::string system_text(int error) { return std::generic_category().message(error); }

bool usable_runtime_directory(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows a symbolic link, so a link to a fitting directory is accepted here, unlike in
  // checked_private_directory.
  if (!path.is_absolute() || ::stat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

Result<std::filesystem::path> checked_private_directory(const std::filesystem::path& path) {
  // Creating and testing for existence are one step. A directory that was already there is only
  // inspected, never changed.
  if (::mkdir(path.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the directory is ours, so set them.
    if (::chmod(path.c_str(), 0700) != 0) {
      return fail("cannot set the mode of " + path.string() + ": " + system_text(errno));
    }
  } else if (errno != EEXIST) {
    return fail("cannot create " + path.string() + ": " + system_text(errno));
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return fail("cannot inspect " + path.string() + ": " + system_text(errno));
  }
  if (!S_ISDIR(info.st_mode)) return fail(path.string() + " is not a directory");
  if (info.st_uid != ::geteuid()) return fail(path.string() + " belongs to another user");
  // The mask includes the setuid, setgid and sticky bits, so 01700 is refused just as 0755 is.
  if ((info.st_mode & 07777) != 0700) return fail(path.string() + " is not of mode 0700");
  return path;
}

Result<std::filesystem::path> runtime_directory() {
  if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value != nullptr && *value != '\0') {
    std::filesystem::path path(value);
    if (usable_runtime_directory(path)) return path;
  }
  return checked_private_directory("/tmp/trellis-" + std::to_string(::geteuid()));
}

}  // namespace trellis::single_instance
