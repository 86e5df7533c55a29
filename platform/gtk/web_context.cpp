/*
 * Builds a WebKit context and answers the requests made on the toolkit's schemes. make_web_context
 * registers one handler, serve_local_page, for both schemes and gives it no data of its own. The
 * handler looks for its data on the web view that made the request, where attach_page_setup put a
 * copy, so one context can serve views with different pages. The set-up therefore has to be
 * attached before the view loads its first address.
 */
#include "platform/gtk/web_context.hpp"

#include <string>

#include "platform/acl/page_origin.hpp"
#include "platform/core/local_pages.hpp"
#include "platform/core/paths.hpp"

namespace trellis::gtk {

namespace {

constexpr const char* kPageSetupKey = "trellis-page-setup";

// The request does not take over the error, so it is freed here after the call.
void answer_error(WebKitURISchemeRequest* request, const std::string& why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// A request on one of the toolkit's schemes, answered from the page set-up
// of the web view that made it.
void serve_local_page(WebKitURISchemeRequest* request, gpointer) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const auto* page = view != nullptr
                         ? static_cast<const PageSetup*>(g_object_get_data(G_OBJECT(view), kPageSetupKey))
                         : nullptr;
  if (page == nullptr) {
    answer_error(request, "this web view serves no local pages");
    return;
  }
  auto answer = answer_page_request(*page, webkit_uri_scheme_request_get_uri(request));
  if (!answer) {
    answer_error(request, answer.error().message);
    return;
  }
  // The body is copied out of answer, because WebKit may still read the stream after this function
  // has returned. The stream and the request take references of their own, so both local ones are
  // dropped.
  GBytes* body = g_bytes_new(answer->body.data(), answer->body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(answer->body.size()),
                                   answer->mime_type.c_str());
  g_object_unref(stream);
}

void register_scheme(WebKitWebContext* context, std::string_view name) {
  const std::string scheme(name);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_local_page, nullptr, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  // Without this, a secure page that loads something from the scheme would run into WebKit's mixed
  // content rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace

void attach_page_setup(WebKitWebView* view, const PageSetup& page) {
  // The view owns this copy. A second call for the same view replaces it, and GObject then runs
  // the deleter on the old one.
  g_object_set_data_full(G_OBJECT(view), kPageSetupKey, new PageSetup(page),
                         [](gpointer data) { delete static_cast<PageSetup*>(data); });
}

Result<Ref<WebKitWebContext>> make_web_context(std::string_view identifier) {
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
  register_scheme(context.get(), acl::kPageScheme);
  register_scheme(context.get(), kLocalFileScheme);
  return context;
}

}  // namespace trellis::gtk
