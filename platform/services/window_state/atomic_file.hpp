#pragma once
// Replacing a whole file so that readers see the old contents or the new,
// never a part of either.

#include <filesystem>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis {

// How far a save waits for the disk. `synced` survives a power loss right
// after it returns; `buffered` leaves the flushing to the system, for saves
// that must not stall the event loop.
enum class SaveDurability { buffered, synced };

// Writes `contents` to a new temporary file next to `path` and renames it over
// `path`. On failure `path` is untouched and no temporary file is left.
[[nodiscard]] Status replace_file_atomically(const std::filesystem::path& path,
                                             std::string_view contents, SaveDurability durability);

// Removes the regular files beside `path` that carry the name of one of its
// temporary files (a dot, the file's name, a dot and six characters): copies
// left by saves that were killed before their rename. Only for a caller that
// knows no other save of `path` runs meanwhile. Files that cannot be removed
// are left.
void remove_leftover_temporary_files(const std::filesystem::path& path);

}  // namespace trellis
