#pragma once
// The "trellis" script-message handler with reply: what pages post through
// `window.webkit.messageHandlers.trellis.postMessage(message)`, handed on with
// the means to settle the page's promise.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/gtk/page_bridge.hpp"

namespace trellis::gtk {

// Settles the page's promise with an envelope (JSON text); called once, on
// any thread (an answer from another thread is carried to the event loop).
using BridgeReply = std::move_only_function<void(std::string envelope)>;

// Receives every message on the event-loop thread, read or refused by
// read_bridge_message.
using BridgeReceiver = std::function<void(Result<BridgeMessage> message, BridgeReply reply)>;

// Registers the handler on `manager`; `receiver` must outlive it.
void register_bridge_handler(WebKitUserContentManager* manager, const BridgeReceiver* receiver);

}  // namespace trellis::gtk
