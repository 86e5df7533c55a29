// The single instance's hand-over reader: a header, then the body it
// announces. What decodes encodes again to the same hand-over.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services/single_instance/wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace wire = trellis::single_instance;
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  if (message.size() < wire::kHeaderSize) return 0;
  const auto length = wire::body_length(message.substr(0, wire::kHeaderSize));
  if (!length) return 0;
  const auto body = message.substr(wire::kHeaderSize);
  const auto handover = wire::decode_body(body.substr(0, *length));
  if (!handover) return 0;
  const auto encoded = wire::encode_handover(*handover);
  if (!encoded) std::abort();
  const auto decoded = wire::decode_body(std::string_view(*encoded).substr(wire::kHeaderSize));
  if (!decoded || *decoded != *handover) std::abort();
  return 0;
}
