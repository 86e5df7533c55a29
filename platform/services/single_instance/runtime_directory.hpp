#pragma once

// Where the instance lock and socket live.

#include <filesystem>

#include "platform/lib/error.hpp"

namespace trellis::single_instance {

// $XDG_RUNTIME_DIR when it is set to an absolute path of a directory of this
// user that no one else may enter; otherwise the private directory
// /tmp/trellis-<uid>, created when missing and checked by
// checked_private_directory.
[[nodiscard]] Result<std::filesystem::path> runtime_directory();

// `path` as a private directory: created with mode 0700 when missing, then
// accepted only when it is a directory itself (not a symbolic link), owned by
// this user and of mode exactly 0700. Anything else is an error, since another
// user could then reach or replace what is kept there.
[[nodiscard]] Result<std::filesystem::path> checked_private_directory(const std::filesystem::path& path);

}  // namespace trellis::single_instance
