// The window-state file reader. What reads is written again and reads back
// the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services/window_state/state_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto windows = trellis::parse_state_file(text);
  if (!windows) return 0;
  const auto again = trellis::parse_state_file(trellis::format_state_file(*windows));
  if (!again || *again != *windows) std::abort();
  return 0;
}
