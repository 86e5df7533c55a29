#pragma once
// The deep-link service: URL schemes registered for the current user, the links
// the process was started with, and the new-link event.

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/events/events.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

// The event that carries new links: a JSON array of URL texts. The service
// raises it for a later launch's link; pages may raise it too.
inline constexpr std::string_view kNewLinkEvent = "deep-link://new-url";

// Whether `scheme` is a URL scheme in lower case: a letter, then letters,
// digits, "+", "-" or ".".
[[nodiscard]] bool is_lower_case_scheme(std::string_view scheme);

// The service's entry of the plugin settings: {"desktop": {"schemes": [...]}}.
struct DeepLinkSettings {
  std::vector<std::string> schemes;  // Lower case, as the URL parser writes schemes.
};

// The settings in `entry`; no schemes without an entry or without "desktop".
// An error for anything else that is not an object of that form, or a scheme
// that is not a lower-case URL scheme.
[[nodiscard]] Result<DeepLinkSettings> read_deep_link_settings(const Json* entry);

// The arguments after the first (the program path) that parse as URLs of one
// of `schemes`, as the URL parser serializes them, in order.
[[nodiscard]] std::vector<std::string> links_in_arguments(std::span<const std::string> arguments,
                                                          std::span<const std::string> schemes);

// The service's state, found with get_managed_state once the service has started.
class DeepLinkService {
 public:
  DeepLinkService(std::weak_ptr<ApplicationCore> app, DeepLinkSettings settings,
                  std::vector<std::string> launch_links);

  // Registers each configured scheme for the current user through the
  // desktop, in order, stopping at the first failure, which it reports.
  [[nodiscard]] Status register_link_schemes() const;

  // The links the process was started with: a possibly empty list.
  [[nodiscard]] Result<std::optional<std::vector<std::string>>> get_launch_links() const;

  // Calls `listener` with the payload of every new-link event from now on,
  // raised by the service or by a page, on the thread that raises it. The
  // listener belongs to the application and lives as long as it does.
  ListenerId listen_for_links(std::function<void(std::string_view payload)> listener) const;

  // A later launch's arguments, the program path first. When they are exactly
  // the program and one URL of a configured scheme (compared once the parser
  // has lower-cased the scheme), records that URL as the current link and
  // raises the new-link event with its serialized text in a one-element
  // array, after releasing the record, so that a listener may read it. Any
  // other list does nothing.
  void accept_link_arguments(const std::vector<std::string>& arguments);

  // The links of the last later launch taken, else those the process was
  // started with; nothing while there were none.
  [[nodiscard]] std::optional<std::vector<std::string>> current_links() const;

 private:
  [[nodiscard]] bool configured(std::string_view scheme) const;

  std::weak_ptr<ApplicationCore> app_;
  const DeepLinkSettings settings_;
  const std::vector<std::string> launch_links_;
  mutable std::mutex mutex_;
  std::optional<std::vector<std::string>> current_;
};

// The service as a plugin: it reads its settings and the launch arguments when
// the application is built.
[[nodiscard]] std::unique_ptr<Plugin> init_link_handling();

}  // namespace trellis
