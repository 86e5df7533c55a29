#include "platform/win32/utf16_windows.hpp"

#include <climits>

#include <windows.h>

#include "platform/win32/error_windows.hpp"

namespace trellis::win32 {

namespace {

// The Windows conversions count in int; longer text cannot be handed over.
constexpr std::size_t kLongest = INT_MAX;

Error conversion_error(std::string_view call, std::string_view encoding) {
  const DWORD code = GetLastError();
  if (code == ERROR_NO_UNICODE_TRANSLATION) {
    return Error{"the text is not valid " + std::string(encoding)};
  }
  return windows_error(call, code);
}

}  // namespace

Result<std::wstring> utf8_to_utf16(std::string_view text) {
  // An empty input is an error to the Windows call, not an empty result.
  if (text.empty()) return std::wstring();
  if (text.size() > kLongest) return fail("the text is too long for a Windows call");
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (units <= 0) return std::unexpected(conversion_error("MultiByteToWideChar", "UTF-8"));
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units) !=
      units) {
    return std::unexpected(conversion_error("MultiByteToWideChar", "UTF-8"));
  }
  return wide;
}

Result<std::string> utf16_to_utf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > kLongest) return fail("the text is too long for a Windows call");
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0,
                                        nullptr, nullptr);
  if (bytes <= 0) return std::unexpected(conversion_error("WideCharToMultiByte", "UTF-16"));
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, narrow.data(), bytes,
                          nullptr, nullptr) != bytes) {
    return std::unexpected(conversion_error("WideCharToMultiByte", "UTF-16"));
  }
  return narrow;
}

}  // namespace trellis::win32
