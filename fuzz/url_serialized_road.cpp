// The one-pass road for already serialized URLs against the state machine: when the road takes
// an input, the state machine must parse it to the same URL, part by part.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/url/parser.hpp"
#include "platform/url/serialized.hpp"
#include "platform/url/url.hpp"

namespace {

bool same(const trellis::url::Url& a, const trellis::url::Url& b) {
  return a.href() == b.href() && a.protocol() == b.protocol() && a.username() == b.username() &&
         a.password() == b.password() && a.host() == b.host() && a.hostname() == b.hostname() &&
         a.port() == b.port() && a.pathname() == b.pathname() && a.search() == b.search() &&
         a.hash() == b.hash() && a.origin() == b.origin() && a.port_number() == b.port_number() &&
         a.query() == b.query() && a.fragment() == b.fragment();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto road = trellis::url::parse_serialized(input);
  if (!road) return 0;
  const auto states = trellis::url::parse_by_states(input, nullptr);
  if (!states || !same(*road, *states)) std::abort();
  return 0;
}
