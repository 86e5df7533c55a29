#include "platform/gtk/web_context.hpp"

#include <array>
#include <utility>

#include "platform/acl/page_origin.hpp"
#include "platform/core/paths.hpp"

namespace trellis::gtk {

namespace {

void answer_error(WebKitURISchemeRequest* request, const std::string& why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// A request on the page scheme, answered from the embedded assets. Only the
// host the toolkit serves under is answered; anything else is not ours.
void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const EmbeddedAssets*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) {
    answer_error(request, "not an address");
    return;
  }
  const char* host = g_uri_get_host(parsed);
  const bool ours = host != nullptr && std::string_view(host) == acl::kPageHost;
  const std::string key = asset_key(g_uri_get_path(parsed));
  g_uri_unref(parsed);
  if (!ours || assets == nullptr) {
    answer_error(request, "no such page");
    return;
  }
  auto bytes = assets->get(key);
  if (!bytes) {
    answer_error(request, "no such page");
    return;
  }
  GBytes* body = g_bytes_new(bytes->data(), bytes->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes->size()),
                                   std::string(asset_content_type(key)).c_str());
  g_object_unref(stream);
}

}  // namespace

std::string asset_key(std::string_view path) {
  std::string key;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    if (!part.empty()) {
      key += '/';
      key += part;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return key.empty() ? std::string("/index.html") : key;
}

std::string_view asset_content_type(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [extension, type] : kTypes) {
    if (key.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

Result<Ref<WebKitWebContext>> make_web_context(std::string_view identifier,
                                               const EmbeddedAssets* assets) {
  // The cache directory checks that the identifier is one folder name.
  auto cache = linux_cache_dir(process_environment, identifier);
  if (!cache) return std::unexpected(cache.error());
  auto data_home = linux_data_home(process_environment);
  if (!data_home) return std::unexpected(data_home.error());
  const auto data = *data_home / identifier;
  Ref<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache->c_str(), nullptr));
  Ref<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
  // The pages are remote: their web processes run in WebKit's sandbox.
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  const std::string scheme(acl::kPageScheme);
  webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), serve_asset,
                                         const_cast<EmbeddedAssets*>(assets), nullptr);
  auto* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  return context;
}

}  // namespace trellis::gtk
