#pragma once
// Channels: numbered streams of messages from native code to a page, which
// the page names by a number of its own. Message n (from 0) of each channel
// goes to the page as window.__TRELLIS_BRIDGE__.deliver(channel, {"index": n,
// "message": value}); a value too large for a script is kept for the page to
// fetch with "plugin:__TRELLIS_IPC__|fetch". Channels belong to the document:
// its numbering and kept values go when the page navigates or its window
// closes. The page's listeners for the application's own events are channels
// too.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/core/window_options.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

// Values whose JSON text is longer go to the page by fetch.
inline constexpr std::size_t kChannelInlineLimit = 16 * 1024;

// What the core keeps for channels. Internal to the toolkit; touched on the
// event-loop thread only.
struct ChannelState {
  struct Kept {
    WindowId window = 0;
    Json value;
  };
  struct AppListener {
    WindowId window = 0;
    std::string event;
    std::uint64_t channel = 0;
  };
  std::map<std::pair<WindowId, std::uint64_t>, std::uint64_t> next_index;
  std::map<std::uint64_t, Kept> kept;
  std::uint64_t next_kept = 1;
  std::vector<AppListener> app_listeners;
};

// Sends `message` as the next message of the channel `channel` of the page in
// `window`. Only on the event-loop thread, where the page's document is the
// one that gave the channel's number; elsewhere it fails without sending.
[[nodiscard]] Status send_to_page_channel(const ApplicationHandle& app, WindowId window,
                                          std::uint64_t channel, const Json& message);

// The value kept as `id` for the page in `window`, taken once; nothing for
// an id that it was not given or has fetched already. Event-loop thread.
[[nodiscard]] std::optional<Json> take_channel_data(const ApplicationHandle& app, WindowId window,
                                                    std::uint64_t id);

// The page in `window` listens for the application's event `event` over
// `channel`, until it removes the listener or its document goes. A second
// registration of the same pair is one. Event-loop thread.
void add_app_listener(const ApplicationHandle& app, WindowId window, std::string event,
                      std::uint64_t channel);
// Unknown pairs are ignored.
void remove_app_listener(const ApplicationHandle& app, WindowId window, std::string_view event,
                         std::uint64_t channel);

// Raises one of the application's own events for the pages that listen for
// it: its payload goes over each listener's channel. Safe from any thread.
// The application raises none of its own on this desktop yet.
[[nodiscard]] Status raise_app_event(const ApplicationHandle& app, std::string_view event,
                                     const Json& payload);

// Forgets the channels of the document in `window`.
void release_page_channels(ChannelState& channels, WindowId window);

}  // namespace trellis
