#pragma once
// How the URL tests show an input in their names and messages.

#include <ostream>

namespace brindell::testing {

// Writes `input` with every byte outside printable ASCII as "\xNN".
inline void print_escaped(const char* input, std::ostream* os) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char* p = input; *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x21 || b > 0x7E) {
      *os << "\\x" << kHex[b >> 4U] << kHex[b & 0xFU];
    } else {
      *os << *p;
    }
  }
}

}  // namespace brindell::testing
