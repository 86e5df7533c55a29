// The URL parser against a base: the input's first line is the base, the rest
// the text parsed against it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const auto newline = all.find('\n');
  if (newline == std::string_view::npos) return 0;
  const auto base = trellis::url::parse_url(all.substr(0, newline));
  if (!base) return 0;
  const auto url = trellis::url::parse_url(all.substr(newline + 1), &*base);
  if (url) {
    (void)url->origin();
    (void)url->host();
  }
  return 0;
}
