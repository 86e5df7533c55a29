#pragma once
// The window-state file: a JSON object from window labels to the ten members
// of each window's saved state, always all ten and in a fixed order.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis {

struct WindowRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

// By label, in the byte order of the labels.
using SavedWindows = std::map<std::string, WindowRecord>;

// The saved windows of a file's text; an error for anything but an object of
// complete entries with values in range.
[[nodiscard]] Result<SavedWindows> parse_state_file(std::string_view text);

// The file's text: two spaces of indentation a level, members in file order.
[[nodiscard]] std::string format_state_file(const SavedWindows& windows);

// The saved windows of the file at `path`: none when there is no file, an
// error when it cannot be read or does not parse.
[[nodiscard]] Result<SavedWindows> read_state_file(const std::filesystem::path& path);

}  // namespace trellis
