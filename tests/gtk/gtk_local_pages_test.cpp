// The GTK desktop inside the test's own process, on a private X server: a
// window's local pages come through the toolkit's schemes from its page
// set-up, its page has the page API, its address is the document's it shows,
// and the window carries its icon. In
// process, so that LeakSanitizer checks the desktop's own code; its
// suppressions name only the libraries' leaks.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "context/default_window_icon.hpp"
#include "context/embedded_assets.hpp"
#include "platform/core/application.hpp"
#include "platform/core/window.hpp"
#include "platform/gtk/gobject.hpp"
#include "platform/gtk/open_desktop.hpp"
#include "tests/gtk/x_session.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using namespace std::chrono_literals;

// Runs the event loop's context until `done` holds or the deadline passes.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = 20s) {
  // A tick of its own, so that an iteration never blocks past the deadline.
  const guint tick = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done() && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// What a web view's loads did while it was watched.
class LoadWatch {
 public:
  explicit LoadWatch(WebKitWebView* view) : view_(view) {
    changed_ = g_signal_connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
          auto* watch = static_cast<LoadWatch*>(data);
          watch->started = watch->started || event == WEBKIT_LOAD_STARTED;
          watch->finished = watch->finished || event == WEBKIT_LOAD_FINISHED;
        }),
        this);
    // Handled, so that WebKit shows no error page of its own.
    failed_ = g_signal_connect(
        view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer data) {
          static_cast<LoadWatch*>(data)->failed = true;
          return TRUE;
        }),
        this);
  }
  ~LoadWatch() {
    g_signal_handler_disconnect(view_, changed_);
    g_signal_handler_disconnect(view_, failed_);
  }
  LoadWatch(const LoadWatch&) = delete;
  LoadWatch& operator=(const LoadWatch&) = delete;

  bool started = false;
  bool finished = false;
  bool failed = false;

 private:
  WebKitWebView* view_;
  gulong changed_ = 0;
  gulong failed_ = 0;
};

// Whether loading `uri` failed.
bool load_fails(WebKitWebView* view, const std::string& uri) {
  const LoadWatch watch(view);
  webkit_web_view_load_uri(view, uri.c_str());
  EXPECT_TRUE(pump_until([&] { return watch.finished; })) << uri;
  return watch.failed;
}

// The text a script's value gives in the page.
std::optional<std::string> evaluate(WebKitWebView* view, const std::string& script) {
  struct Answer {
    bool done = false;
    std::optional<std::string> text;
  } answer;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* settled = static_cast<Answer*>(data);
        settled->done = true;
        trellis::gtk::Ref<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        if (value) settled->text = trellis::gtk::take_string(jsc_value_to_string(value.get()));
      },
      &answer);
  EXPECT_TRUE(pump_until([&] { return answer.done; })) << script;
  return answer.text;
}

// The toplevel window GTK shows with `title`.
GtkWindow* toplevel_titled(const std::string& title) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* it = toplevels; it != nullptr; it = it->next) {
    const char* shown = gtk_window_get_title(GTK_WINDOW(it->data));
    if (shown != nullptr && title == shown) found = GTK_WINDOW(it->data);
  }
  g_list_free(toplevels);
  return found;
}

TEST(GtkLocalPages, AreServedFromThePageSetupWithThePageApiTheShownDocumentsAddressAndTheIcon) {
  brindell::testing::XSession session(brindell::testing::TrayHost::none);
  // No thread runs yet: the environment can still be set.
  for (const auto& [name, value] : session.program_environment()) ::setenv(name.c_str(), value.c_str(), 1);

  auto context = brindell::testing::minimal_context();
  context.assets = brindell::make_embedded_assets();
  context.default_window_icon = brindell::make_default_window_icon();
  context.config.page_api_global = true;
  context.page_scripts = brindell::page_script_modules();
  context.page_pattern = "brownfield";
  ASSERT_TRUE(context.default_window_icon);

  auto builder = trellis::create_application_builder();
  builder.set_setup([web_url = session.web_url()](const trellis::ApplicationHandle& app) -> trellis::Status {
    trellis::WindowOptions options;
    options.label = "local";
    options.title = "local pages";
    options.url = "trellis://localhost/";
    auto window = trellis::build_webview_window(app, options);
    EXPECT_TRUE(window) << window.error().message;
    GtkWindow* shown = toplevel_titled("local pages");
    EXPECT_NE(shown, nullptr);
    if (window && shown != nullptr) {
      // The core gave the window the application's default icon.
      GdkPixbuf* icon = gtk_window_get_icon(shown);
      EXPECT_NE(icon, nullptr);
      if (icon != nullptr) {
        EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
        EXPECT_EQ(gdk_pixbuf_get_height(icon), 32);
      }

      auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(shown)));
      // The first load, which the window began, and then the lookup's
      // candidates: an unknown path gets the index page.
      for (const char* uri : {"trellis://localhost/", "trellis://localhost/no/such/page"}) {
        SCOPED_TRACE(uri);
        EXPECT_FALSE(load_fails(view, uri));
        EXPECT_EQ(evaluate(view, "document.title"), "Brindell");
        EXPECT_EQ(evaluate(view, "typeof window.__TRELLIS__.core.invoke"), "function");
        EXPECT_EQ(evaluate(view, "String(window.__TRELLIS_INIT__)"), "undefined");
      }
      // A load that has begun and not committed leaves the page's address,
      // from which its commands' origin is taken, at the document it shows.
      const std::string shown_url = "trellis://localhost/no/such/page";
      EXPECT_EQ(trellis::get_window_url(*window).value_or(""), shown_url);
      const std::string held = web_url + "/hold";
      {
        const LoadWatch watch(view);
        webkit_web_view_load_uri(view, held.c_str());
        EXPECT_TRUE(pump_until([&] { return watch.started; }));
        EXPECT_EQ(webkit_web_view_get_uri(view), held);
        EXPECT_EQ(trellis::get_window_url(*window).value_or(""), shown_url);
        webkit_web_view_stop_loading(view);
        EXPECT_TRUE(pump_until([&] { return watch.finished; }));
      }
      EXPECT_EQ(trellis::get_window_url(*window).value_or(""), shown_url);

      // No file lies in the asset scope, and no other host is the toolkit's.
      for (const char* uri : {"asset://localhost/%2Fetc%2Fhostname", "trellis://elsewhere/"}) {
        SCOPED_TRACE(uri);
        EXPECT_TRUE(load_fails(view, uri));
      }
    }
    trellis::exit_application(app, 0);
    return {};
  });

  auto desktop = trellis::gtk::open_desktop();
  ASSERT_TRUE(desktop) << desktop.error().message;
  auto app = trellis::build_application(std::move(builder), std::move(context), std::move(*desktop));
  ASSERT_TRUE(app) << app.error().message;
  EXPECT_EQ(trellis::run_until_exit(std::move(*app)), 0);
}

}  // namespace
