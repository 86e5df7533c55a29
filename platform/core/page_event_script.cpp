#include <fmt/format.h>

#include "platform/core/desktop.hpp"

namespace trellis {

std::string page_event_script(const PageEventDelivery& delivery) {
  // The payload is already compact JSON and goes in as it is; JSON is a
  // subset of the script language, line separators included.
  return fmt::format("window.__TRELLIS_BRIDGE__.deliver({}, {{\"event\":{},\"id\":{},\"payload\":{}}})",
                     delivery.handler, json_quote(delivery.event), delivery.listener,
                     delivery.payload.empty() ? "null" : delivery.payload);
}

std::string channel_message_script(const ChannelDelivery& delivery) {
  if (const auto* fetch = std::get_if<std::uint64_t>(&delivery.message)) {
    return fmt::format("window.__TRELLIS_BRIDGE__.deliver({}, {{\"index\":{},\"fetch\":{}}})",
                       delivery.channel, delivery.index, *fetch);
  }
  const auto& text = std::get<std::string>(delivery.message);
  return fmt::format("window.__TRELLIS_BRIDGE__.deliver({}, {{\"index\":{},\"message\":{}}})",
                     delivery.channel, delivery.index, text.empty() ? "null" : text);
}

}  // namespace trellis
