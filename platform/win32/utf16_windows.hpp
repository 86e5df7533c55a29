#pragma once

// Text crosses into Windows calls as UTF-16 and comes back as UTF-8. Invalid
// input is an error, never a replaced character: a path or a key name must
// not silently become another one.

#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::win32 {

// UTF-8 to UTF-16. A NUL character is kept like any other.
[[nodiscard]] Result<std::wstring> utf8_to_utf16(std::string_view text);

// UTF-16 to UTF-8. An unpaired surrogate is an error.
[[nodiscard]] Result<std::string> utf16_to_utf8(std::wstring_view text);

}  // namespace trellis::win32
