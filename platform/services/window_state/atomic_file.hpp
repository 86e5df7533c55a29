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

}  // namespace trellis
