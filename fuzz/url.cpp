// The URL parser without a base, and the getters of what it parses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto url = trellis::url::parse_url(input);
  if (url) {
    (void)url->protocol();
    (void)url->username();
    (void)url->password();
    (void)url->host();
    (void)url->port();
    (void)url->pathname();
    (void)url->search();
    (void)url->hash();
    (void)url->origin();
  }
  return 0;
}
