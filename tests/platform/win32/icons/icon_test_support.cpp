/*
 * Forwards each icon call to the real system and keeps a log of call names, a set of handles still
 * owed a release and a count of bad releases. Calls that hand out handles pass their results to
 * given, and calls that release them go through released, so a test can check for leaks and double
 * releases once the code under test is done.
 */
#include "icon_test_support.hpp"

#include <windows.h>

namespace trellis::win32::testing {

namespace {

// Keeps the last error across the notes, which may allocate.
class KeepLastError {
 public:
  KeepLastError() : error_(GetLastError()) {}
  ~KeepLastError() { SetLastError(error_); }
  KeepLastError(const KeepLastError&) = delete;
  KeepLastError& operator=(const KeepLastError&) = delete;

 private:
  DWORD error_;
};

}  // namespace

void WatchedIconCalls::note(const char* call) {
  // Declared first, so its destructor runs last and undoes whatever the allocation did to the last
  // error.
  const KeepLastError keep;
  calls_.emplace_back(call);
}

void WatchedIconCalls::given(Handle handle) {
  const KeepLastError keep;
  // A monochrome icon has no colour bitmap, so get_icon_info can pass a handle here that is not
  // real. Recording it would leave live_handles above 0 for good.
  if (is_real_handle(handle)) live_.insert(handle);
}

bool WatchedIconCalls::released(Handle handle, bool succeeded) {
  const KeepLastError keep;
  // The erase stands first so that it runs whatever the system answered. Releasing one handle
  // twice finds nothing to erase the second time and adds 1, even if the system reported success.
  if (live_.erase(handle) == 0 || !succeeded) ++failed_releases_;
  return succeeded;
}

int WatchedIconCalls::get_system_metrics(int index) {
  note("GetSystemMetrics");
  return system_.get_system_metrics(index);
}

Handle WatchedIconCalls::get_module_handle() {
  note("GetModuleHandleW");
  return system_.get_module_handle();
}

Handle WatchedIconCalls::load_image(Handle module, std::uint16_t resource, std::uint32_t type,
                                    int width, int height, std::uint32_t flags) {
  note("LoadImageW");
  const Handle icon = system_.load_image(module, resource, type, width, height, flags);
  given(icon);
  return icon;
}

bool WatchedIconCalls::get_icon_info(Handle icon, IconInfo& info) {
  note("GetIconInfo");
  if (!system_.get_icon_info(icon, info)) return false;
  given(info.mask_bitmap);
  given(info.color_bitmap);
  return true;
}

Handle WatchedIconCalls::create_compatible_dc(Handle dc) {
  note("CreateCompatibleDC");
  const Handle created = system_.create_compatible_dc(dc);
  given(created);
  return created;
}

int WatchedIconCalls::get_di_bits(Handle dc, Handle bitmap, std::uint32_t start,
                                  std::uint32_t lines, std::span<std::uint8_t> bits,
                                  BitmapInfoHeader& header, std::uint32_t usage) {
  note("GetDIBits");
  return system_.get_di_bits(dc, bitmap, start, lines, bits, header, usage);
}

bool WatchedIconCalls::delete_dc(Handle dc) {
  note("DeleteDC");
  return released(dc, system_.delete_dc(dc));
}

bool WatchedIconCalls::delete_object(Handle object) {
  note("DeleteObject");
  return released(object, system_.delete_object(object));
}

bool WatchedIconCalls::destroy_icon(Handle icon) {
  note("DestroyIcon");
  return released(icon, system_.destroy_icon(icon));
}

std::uint32_t WatchedIconCalls::get_last_error() { return system_.get_last_error(); }

}  // namespace trellis::win32::testing
