#pragma once

// What the icon tests share: the system's icon calls, watched.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/icon_calls_windows.hpp"

namespace trellis::win32::testing {

// The system's icon calls, noting each call by its Windows name (GetLastError
// aside), the handles they give the caller to release, and the releases. The
// notes leave the last error as the calls left it.
class WatchedIconCalls final : public IconCalls {
 public:
  int get_system_metrics(int index) override;
  Handle get_module_handle() override;
  Handle load_image(Handle module, std::uint16_t resource, std::uint32_t type, int width,
                    int height, std::uint32_t flags) override;
  bool get_icon_info(Handle icon, IconInfo& info) override;
  Handle create_compatible_dc(Handle dc) override;
  int get_di_bits(Handle dc, Handle bitmap, std::uint32_t start, std::uint32_t lines,
                  std::span<std::uint8_t> bits, BitmapInfoHeader& header,
                  std::uint32_t usage) override;
  bool delete_dc(Handle dc) override;
  bool delete_object(Handle object) override;
  bool destroy_icon(Handle icon) override;
  std::uint32_t get_last_error() override;

  [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }
  // Handles given and not released since.
  [[nodiscard]] std::size_t live_handles() const { return live_.size(); }
  // Releases of a handle not given, or that the system refused.
  [[nodiscard]] std::size_t failed_releases() const { return failed_releases_; }

 private:
  void note(const char* call);
  void given(Handle handle);
  bool released(Handle handle, bool succeeded);

  WindowsIconCalls system_;
  std::vector<std::string> calls_;
  std::set<Handle> live_;
  std::size_t failed_releases_ = 0;
};

}  // namespace trellis::win32::testing
