/*
 * Picks URLs of the configured schemes out of command lines and publishes them as links. At start
 * the plugin reads the schemes, filters the process's own arguments and places a DeepLinkService
 * holding both in the application's managed state. A later launch comes in through
 * accept_link_arguments, which replaces the current links and raises the event that
 * listen_for_links subscribes to. After construction only the current links change, and the mutex
 * guards them. The application is held weakly, so each method that needs it first locks that
 * reference and gives up if it has ended.
 */
#include "platform/services/deep_link/deep_link.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/launch_arguments.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/url/url.hpp"

namespace trellis {

namespace {

bool listed(std::span<const std::string> schemes, std::string_view scheme) {
  return std::ranges::find(schemes, scheme) != schemes.end();
}

class DeepLinkPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "deep-link"; }
  Status start(const ApplicationHandle& app) override {
    const auto& plugins = get_context(app).config.plugins;
    const auto entry = plugins.find("deep-link");
    // Without an entry the reader gets null and yields no schemes, so the service still starts but
    // matches no link.
    auto settings = read_deep_link_settings(entry == plugins.end() ? nullptr : &entry->second);
    if (!settings) return std::unexpected(settings.error());
    // Must come before the settings are moved into the service below, as it reads their schemes.
    auto links = links_in_arguments(launch_arguments(), settings->schemes);
    // A weak reference: the state is kept by the application it raises events in.
    manage_state<DeepLinkService>(app, std::make_shared<DeepLinkService>(
                                           app.shared_core(), std::move(*settings), std::move(links)));
    // The event that would announce the launch links now would reach no
    // listener, since none can be registered before the application is
    // built; the setup routine asks for them instead.
    return {};
  }
};

}  // namespace

bool is_lower_case_scheme(std::string_view scheme) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  // The first character is tested apart because digits and signs may only follow a letter:
  // "web+app" passes, "3d" does not.
  return !scheme.empty() && lower(scheme.front()) && std::ranges::all_of(scheme, [&](char c) {
    return lower(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

Result<DeepLinkSettings> read_deep_link_settings(const Json* entry) {
  DeepLinkSettings settings;
  if (entry == nullptr) return settings;
  const auto malformed = [] {
    return fail("the deep-link settings are not of the form {\"desktop\": {\"schemes\": [...]}}");
  };
  if (!entry->is_object()) return malformed();
  const auto desktop = entry->find("desktop");
  if (desktop == entry->end()) return settings;
  if (!desktop->is_object()) return malformed();
  const auto schemes = desktop->find("schemes");
  if (schemes == desktop->end()) return settings;
  if (!schemes->is_array()) return malformed();
  // One bad element fails the whole list, so no partly read settings come back. Duplicates are
  // kept.
  for (const auto& scheme : *schemes) {
    if (!scheme.is_string()) return malformed();
    const auto& text = scheme.get_ref<const std::string&>();
    if (!is_lower_case_scheme(text)) {
      return fail(fmt::format("the deep-link scheme {} is not a lower-case URL scheme", to_compact_json(scheme)));
    }
    settings.schemes.push_back(text);
  }
  return settings;
}

std::vector<std::string> links_in_arguments(std::span<const std::string> arguments,
                                            std::span<const std::string> schemes) {
  std::vector<std::string> links;
  // Starts past the program path; an empty argument list simply gives no links.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const auto url = url::parse_url(arguments[i]);
    // The scheme is compared as the parser gives it, and an argument that does not parse is passed
    // over without an error.
    if (url && listed(schemes, url->scheme())) links.push_back(url->href());
  }
  return links;
}

DeepLinkService::DeepLinkService(std::weak_ptr<ApplicationCore> app, DeepLinkSettings settings,
                                 std::vector<std::string> launch_links)
    : app_(std::move(app)), settings_(std::move(settings)), launch_links_(std::move(launch_links)) {
  // Reads the member, since the parameter has been moved from. With no launch links the optional
  // stays unset, which current_links reports as nothing rather than as an empty list.
  if (!launch_links_.empty()) current_ = launch_links_;
}

bool DeepLinkService::configured(std::string_view scheme) const { return listed(settings_.schemes, scheme); }

Status DeepLinkService::register_link_schemes() const {
  // The strong reference moves into the handle, which is used for the whole loop.
  auto core = app_.lock();
  if (!core) return fail("the application has ended");
  const ApplicationHandle app(std::move(core));
  const auto& context = get_context(app);
  const std::string name = context.config.product_name.value_or(context.package.name);
  for (const auto& scheme : settings_.schemes) {
    UrlSchemeRegistration registration{scheme, context.config.identifier, name};
    // Like every desktop operation, on the event-loop thread.
    auto registered = run_on_main_thread<void>(app, [app, registration = std::move(registration)] {
      return desktop_of(app).register_url_scheme(registration);
    });
    // Schemes registered before the failing one stay registered.
    if (!registered) return registered;
  }
  return {};
}

Result<std::optional<std::vector<std::string>>> DeepLinkService::get_launch_links() const {
  // The optional is always set, even around an empty list. The links are constant, so no lock is
  // taken.
  return std::optional<std::vector<std::string>>(launch_links_);
}

ListenerId DeepLinkService::listen_for_links(std::function<void(std::string_view payload)> listener) const {
  auto core = app_.lock();
  // With the application gone the listener is dropped and 0 is returned in place of an id.
  if (!core) return 0;
  return listen(ApplicationHandle(std::move(core)), std::string(kNewLinkEvent),
                [listener = std::move(listener)](const Event& event) { listener(event.payload); });
}

void DeepLinkService::accept_link_arguments(const std::vector<std::string>& arguments) {
  // Exactly two, so a launch with an extra option or a second URL is ignored as a whole.
  if (arguments.size() != 2) return;
  const auto url = url::parse_url(arguments[1]);
  if (!url || !configured(url->scheme())) return;
  // Taken before the record is changed, so that once the application has ended the current links
  // stay as they were.
  auto core = app_.lock();
  if (!core) return;
  {
    std::lock_guard lock(mutex_);
    // Replaces the earlier links, those of the process's own launch included; they do not add up.
    current_ = std::vector<std::string>{url->href()};
  }
  (void)emit(ApplicationHandle(std::move(core)), kNewLinkEvent, Json::array({url->href()}));
}

std::optional<std::vector<std::string>> DeepLinkService::current_links() const {
  // The copy for the caller is made while the lock is held, so a later launch cannot change it
  // midway.
  std::lock_guard lock(mutex_);
  return current_;
}

std::unique_ptr<Plugin> init_link_handling() { return std::make_unique<DeepLinkPlugin>(); }

}  // namespace trellis
