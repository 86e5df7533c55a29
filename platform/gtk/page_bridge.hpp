#pragma once
// The native half of the page bridge, in the forms its messages take: what a
// page posts to the "trellis" script-message handler, and the envelope it gets
// back. The prologue and the event delivery script are the core's
// (page_prologue, page_event_script).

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

// Whether two page addresses have the same scheme and the same host and
// port, as a document's own history entries have; never for an address that
// does not parse.
[[nodiscard]] bool same_scheme_and_host(std::string_view a, std::string_view b);

}  // namespace trellis::gtk
