#include "platform/core/page_channels.hpp"

#include <memory>

#include "platform/core/application_core.hpp"

namespace trellis {

Status send_to_page_channel(const ApplicationHandle& app, WindowId window, std::uint64_t channel,
                            const Json& message) {
  // Posted from elsewhere, a message could reach the next document's channel
  // of the same number.
  if (!is_main_thread(app)) return fail("channel messages are sent on the event-loop thread");
  auto& core = app.core();
  auto& channels = core.pages.channels;
  ChannelDelivery delivery{channel, channels.next_index[{window, channel}]++, to_compact_json(message)};
  if (std::get<std::string>(delivery.message).size() > kChannelInlineLimit) {
    const std::uint64_t id = channels.next_kept++;
    channels.kept.emplace(id, ChannelState::Kept{window, message});
    delivery.message = id;
  }
  return core.desktop->deliver_channel_message(window, delivery);
}

std::optional<Json> take_channel_data(const ApplicationHandle& app, WindowId window, std::uint64_t id) {
  auto& kept = app.core().pages.channels.kept;
  const auto it = kept.find(id);
  if (it == kept.end() || it->second.window != window) return std::nullopt;
  Json value = std::move(it->second.value);
  kept.erase(it);
  return value;
}

void add_app_listener(const ApplicationHandle& app, WindowId window, std::string event,
                      std::uint64_t channel) {
  auto& listeners = app.core().pages.channels.app_listeners;
  for (const auto& listener : listeners) {
    if (listener.window == window && listener.event == event && listener.channel == channel) return;
  }
  listeners.push_back({window, std::move(event), channel});
}

void remove_app_listener(const ApplicationHandle& app, WindowId window, std::string_view event,
                         std::uint64_t channel) {
  std::erase_if(app.core().pages.channels.app_listeners, [&](const ChannelState::AppListener& listener) {
    return listener.window == window && listener.event == event && listener.channel == channel;
  });
}

Status raise_app_event(const ApplicationHandle& app, std::string_view event, const Json& payload) {
  return post_to_main_thread(app, [weak = std::weak_ptr<ApplicationCore>(app.shared_core()),
                                   event = std::string(event), payload] {
    auto core = weak.lock();
    if (!core) return;
    const ApplicationHandle alive(core);
    // A copy, so that the walk survives any change of the table.
    const auto listeners = core->pages.channels.app_listeners;
    for (const auto& listener : listeners) {
      if (listener.event == event) (void)send_to_page_channel(alive, listener.window, listener.channel, payload);
    }
  });
}

void release_page_channels(ChannelState& channels, WindowId window) {
  std::erase_if(channels.next_index, [window](const auto& entry) { return entry.first.first == window; });
  std::erase_if(channels.kept, [window](const auto& entry) { return entry.second.window == window; });
  std::erase_if(channels.app_listeners,
                [window](const ChannelState::AppListener& listener) { return listener.window == window; });
}

}  // namespace trellis
