#pragma once
// The native half of the page bridge, in the forms its messages take: what a
// page posts to the "trellis" script-message handler, the envelope it gets
// back, the prologue that hands the page its invoke key, and the script that
// delivers an event through the bridge's entry point.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/command_payload.hpp"
#include "platform/ipc/invocation.hpp"
#include "platform/lib/error.hpp"
#include "platform/lib/json.hpp"

namespace trellis::gtk {

// The name of the script-message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandler = "trellis";

struct BridgeMessage {
  std::string command;
  CommandPayload payload;
  std::string key;
};

// Reads `{cmd, callback, payload, key}`: "cmd" and "key" must be strings;
// a missing or null "payload" stands for an empty argument object. A byte
// body the page sent (a typed array or buffer) arrives as `raw_payload`,
// since JSON cannot carry it. The callback is the page's own business.
[[nodiscard]] Result<BridgeMessage> read_bridge_message(const Json& message,
                                                        std::optional<RawBody> raw_payload);

// Whether the key a page sent is the run's, compared in time that does not
// depend on where the two first differ.
[[nodiscard]] bool invoke_key_matches(std::string_view sent, std::string_view expected);

// The answer as the page's promise receives it: {"ok": value} or
// {"error": value}, so that a rejection reaches the page as the plain error
// value rather than as the Error object a failed reply would make.
[[nodiscard]] std::string reply_envelope(const CommandReply& reply);

// The line injected before every other script: the page's invoke key, the
// label of its window and the page pattern, as `window.__TRELLIS_INIT__ = {...};`.
[[nodiscard]] std::string bridge_prologue(std::string_view invoke_key, std::string_view label,
                                          std::string_view pattern);

// A page listener, as the page registered it: the handler number it passed
// and the listener id it was given.
struct PageListener {
  std::uint64_t handler = 0;
  std::uint64_t id = 0;
};

// The script that hands an event to the page through
// `window.__TRELLIS_BRIDGE__.deliver(handler, event)`, with the event as
// `{"event": name, "id": listener id, "payload": value}`. Without a listener
// the handler is null and the id 0. Fails when the payload is not JSON.
[[nodiscard]] Result<std::string> event_delivery_script(std::string_view event,
                                                        std::string_view payload_json,
                                                        std::optional<PageListener> listener);

}  // namespace trellis::gtk
