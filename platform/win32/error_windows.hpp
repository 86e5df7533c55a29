#pragma once

// Errors of failed Windows calls.

#include <string_view>

#include <windows.h>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// `call` failed with the Windows error `code`.
[[nodiscard]] Error windows_error(std::string_view call, DWORD code);

// `call` failed with the error that GetLastError reports now.
[[nodiscard]] std::unexpected<Error> last_windows_error(std::string_view call);

// `call` failed with the result code `result`.
[[nodiscard]] std::unexpected<Error> hresult_error(std::string_view call, HRESULT result);

}  // namespace trellis::win32
