// The new-link payload reader, checked against the JSON library: whatever the
// strict reader takes is a JSON array of the same URL strings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "links/open_url.hpp"
#include "platform/lib/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  const auto urls = brindell::read_open_url_payload(payload);
  if (!urls) return 0;
  const auto json = trellis::parse_json(payload);
  if (!json || !json->is_array() || json->size() != urls->size()) std::abort();
  for (std::size_t i = 0; i < urls->size(); ++i) {
    const auto& element = (*json)[i];
    if (!element.is_string()) std::abort();
    const auto again = trellis::url::parse_url(element.get<std::string>());
    if (!again || again->href() != (*urls)[i].href()) std::abort();
  }
  return 0;
}
