/*
 * Turns failed Windows calls into errors whose text names the call and its code.
 */
#include "platform/win32/error_windows.hpp"

#include <cstdint>

#include <fmt/format.h>

namespace trellis::win32 {

Error windows_error(std::string_view call, DWORD code) {
  return Error{fmt::format("{} failed with Windows error {}", call, code)};
}

std::unexpected<Error> last_windows_error(std::string_view call) {
  return std::unexpected<Error>(windows_error(call, GetLastError()));
}

std::unexpected<Error> hresult_error(std::string_view call, HRESULT result) {
  // The unsigned cast prints a negative HRESULT as its familiar hex form, such as 0x80004005; the
  // width of 10 includes "0x".
  return std::unexpected<Error>(
      Error{fmt::format("{} failed with result {:#010x}", call, static_cast<std::uint32_t>(result))});
}

}  // namespace trellis::win32
