#include "platform/gtk/page_bridge.hpp"

#include <fmt/format.h>

namespace trellis::gtk {

Result<BridgeMessage> read_bridge_message(const Json& message, std::optional<RawBody> raw_payload) {
  if (!message.is_object()) return fail("a bridge message must be an object");
  const auto command = message.find("cmd");
  if (command == message.end() || !command->is_string()) {
    return fail("a bridge message must name its command in \"cmd\"");
  }
  const auto key = message.find("key");
  if (key == message.end() || !key->is_string()) {
    return fail("a bridge message must carry its key in \"key\"");
  }
  BridgeMessage read{command->get<std::string>(), Json::object(), key->get<std::string>()};
  if (raw_payload) {
    read.payload = std::move(*raw_payload);
  } else if (const auto payload = message.find("payload");
             payload != message.end() && !payload->is_null()) {
    read.payload = *payload;
  }
  return read;
}

bool invoke_key_matches(std::string_view sent, std::string_view expected) {
  if (sent.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    difference |= static_cast<unsigned char>(sent[i] ^ expected[i]);
  }
  return difference == 0;
}

std::string reply_envelope(const CommandReply& reply) {
  Json envelope = Json::object();
  if (reply) {
    envelope["ok"] = *reply;
  } else {
    envelope["error"] = reply.error();
  }
  return to_compact_json(envelope);
}

std::string bridge_prologue(std::string_view invoke_key, std::string_view label,
                            std::string_view pattern) {
  return fmt::format("window.__TRELLIS_INIT__ = {{\"key\":{},\"label\":{},\"pattern\":{}}};",
                     json_quote(invoke_key), json_quote(label), json_quote(pattern));
}

Result<std::string> event_delivery_script(std::string_view event, std::string_view payload_json,
                                          std::optional<PageListener> listener) {
  auto payload = parse_json(payload_json);
  if (!payload) return std::unexpected(payload.error());
  // Built as JSON and written back, so no text of the event can leave its
  // string literals.
  Json delivered = Json::object();
  delivered["event"] = std::string(event);
  delivered["id"] = listener ? listener->id : 0;
  delivered["payload"] = std::move(*payload);
  const std::string handler = listener ? std::to_string(listener->handler) : "null";
  return fmt::format(
      "window.__TRELLIS_BRIDGE__ && window.__TRELLIS_BRIDGE__.deliver({}, {});", handler,
      to_compact_json(delivered));
}

}  // namespace trellis::gtk
