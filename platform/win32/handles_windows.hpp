#pragma once

// Owners of the Windows handles and buffers that the calls here hand out, each
// released once, on every path.

#include <memory>
#include <type_traits>

#include <windows.h>
#include <objbase.h>

namespace trellis::win32 {

struct CloseHandleDeleter {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel object handle (process, thread, file).
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseHandleDeleter>;

struct RegCloseKeyDeleter {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
// An open registry key.
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegCloseKeyDeleter>;

struct CoTaskMemFreeDeleter {
  void operator()(void* memory) const { CoTaskMemFree(memory); }
};
// A buffer that the shell allocated for its caller (a known folder's path).
using UniqueCoTaskMemString = std::unique_ptr<wchar_t, CoTaskMemFreeDeleter>;

struct LocalFreeDeleter {
  void operator()(void* memory) const { LocalFree(memory); }
};
// The one block that CommandLineToArgvW allocates for the argument array and
// the arguments together.
using UniqueArgumentArray = std::unique_ptr<wchar_t*, LocalFreeDeleter>;

}  // namespace trellis::win32
