/*
 * Checks and unpacks what a page posts, compares its key, wraps the command's answer as JSON and
 * compares page addresses. The functions keep no state between calls.
 */
#include "platform/gtk/page_bridge.hpp"

#include "platform/url/url.hpp"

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
  // The payload starts as an empty object, which stands unless something replaces it. Raw bytes
  // take precedence, and a "payload" in the message is then ignored.
  BridgeMessage read{command->get<std::string>(), Json::object(), key->get<std::string>()};
  if (raw_payload) {
    read.payload = std::move(*raw_payload);
  } else if (const auto payload = message.find("payload");
             payload != message.end() && !payload->is_null()) {
    read.payload = *payload;
  }
  return read;
}

// Differing bits are gathered over the whole length without an early exit, so one wrong byte
// leaves `difference` nonzero wherever it is. Only unequal lengths return at once.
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

// Both addresses need a host, so two "about:blank" pages do not match even though their schemes
// are equal.
bool same_scheme_and_host(std::string_view a, std::string_view b) {
  const auto first = url::parse_url(a);
  const auto second = url::parse_url(b);
  return first && second && first->scheme() == second->scheme() && first->has_host() &&
         second->has_host() && first->host() == second->host();
}

}  // namespace trellis::gtk
