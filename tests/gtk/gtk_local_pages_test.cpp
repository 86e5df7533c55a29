// The GTK desktop inside the test's own process, on a private X server: a
// window's local pages come through the toolkit's schemes from its page
// set-up, its page has the page API, its address is the document's it shows,
// the window carries its icon, and the page's operations act on the real
// window, its menu bar and the tray. In process, so that LeakSanitizer checks
// the desktop's own code; its suppressions name only the libraries' leaks.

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
#include "context/permissions/grants.hpp"
#include "platform/core/application.hpp"
#include "platform/core/window.hpp"
#include "platform/gtk/gobject.hpp"
#include "platform/gtk/open_desktop.hpp"
#include "platform/lib/json.hpp"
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

// What `expression`, awaited in the page, settles to: {"ok": value} or
// {"error": text}.
std::optional<trellis::Json> settle(WebKitWebView* view, const std::string& expression) {
  const std::string body = "try { const value = await (" + expression +
                           "); return JSON.stringify({ ok: value === undefined ? null : value }); }"
                           " catch (error) { return JSON.stringify({ error: String(error) }); }";
  struct Answer {
    bool done = false;
    std::optional<std::string> text;
  } answer;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* settled = static_cast<Answer*>(data);
        settled->done = true;
        trellis::gtk::Ref<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        if (value) settled->text = trellis::gtk::take_string(jsc_value_to_string(value.get()));
      },
      &answer);
  EXPECT_TRUE(pump_until([&] { return answer.done; })) << expression;
  if (!answer.text) return std::nullopt;
  auto parsed = trellis::parse_json(*answer.text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// What a page operation answers the page.
trellis::Json invoke(WebKitWebView* view, const std::string& command, const std::string& arguments = "{}") {
  return settle(view, "window.__TRELLIS__.core.invoke('" + command + "', " + arguments + ")")
      .value_or(trellis::Json("no answer"));
}

trellis::Json ok(trellis::Json value) { return trellis::Json{{"ok", std::move(value)}}; }

// The web view inside a window, wherever the window holds it.
WebKitWebView* web_view_in(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  WebKitWebView* found = nullptr;
  for (GList* it = children; it != nullptr && found == nullptr; it = it->next) {
    found = web_view_in(GTK_WIDGET(it->data));
  }
  g_list_free(children);
  return found;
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

// The window's local pages come through the toolkit's schemes, with the page
// API; its address is the document's it shows; it carries the icon.
void check_local_pages(const trellis::Window& window, GtkWindow* shown, WebKitWebView* view,
                       const std::string& web_url) {
  // The core gave the window the application's default icon.
  GdkPixbuf* icon = gtk_window_get_icon(shown);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 32);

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
  EXPECT_EQ(trellis::get_window_url(window).value_or(""), shown_url);
  const std::string held = web_url + "/hold";
  {
    const LoadWatch watch(view);
    webkit_web_view_load_uri(view, held.c_str());
    EXPECT_TRUE(pump_until([&] { return watch.started; }));
    EXPECT_EQ(webkit_web_view_get_uri(view), held);
    EXPECT_EQ(trellis::get_window_url(window).value_or(""), shown_url);
    webkit_web_view_stop_loading(view);
    EXPECT_TRUE(pump_until([&] { return watch.finished; }));
  }
  EXPECT_EQ(trellis::get_window_url(window).value_or(""), shown_url);

  // No file lies in the asset scope, and no other host is the toolkit's.
  for (const char* uri : {"asset://localhost/%2Fetc%2Fhostname", "trellis://elsewhere/"}) {
    SCOPED_TRACE(uri);
    EXPECT_TRUE(load_fails(view, uri));
  }
}

bool maximized(const trellis::Window& window) {
  const auto properties = trellis::get_window_properties(window);
  return properties && properties->maximized;
}

// The page's operations on its own window, through the real route: the
// window's queries and its maximizing by the window manager, a menu bar of
// the page's whose accelerator reaches the page, and a tray icon of its own.
void check_page_operations(const trellis::Window& window, WebKitWebView* view,
                           const brindell::testing::XSession& session) {
  using trellis::Json;
  ASSERT_FALSE(load_fails(view, "trellis://localhost/"));
  const std::string main = "{label: 'main'}";
  EXPECT_EQ(invoke(view, "plugin:window|title", main), ok("local pages"));
  EXPECT_EQ(invoke(view, "plugin:window|is_decorated", main), ok(true));
  EXPECT_EQ(invoke(view, "plugin:window|is_maximizable", main), ok(true));
  EXPECT_EQ(invoke(view, "plugin:window|is_always_on_top", main), ok(false));
  EXPECT_EQ(invoke(view, "plugin:window|theme", main), ok("light"));
  EXPECT_EQ(invoke(view, "plugin:window|is_maximized", main), ok(false));
  const auto before = trellis::get_window_inner_size(window);
  ASSERT_TRUE(before);

  // Openbox maximizes a window that may be resized, and gives it back its size.
  EXPECT_EQ(invoke(view, "plugin:window|internal_toggle_maximize", main), ok(nullptr));
  EXPECT_TRUE(pump_until([&] { return maximized(window); }));
  EXPECT_EQ(invoke(view, "plugin:window|is_maximized", main), ok(true));
  EXPECT_TRUE(pump_until([&] {
    const auto now = trellis::get_window_inner_size(window);
    return now && now->width > before->width && now->height > before->height;
  }));
  EXPECT_EQ(invoke(view, "plugin:window|internal_toggle_maximize", main), ok(nullptr));
  EXPECT_TRUE(pump_until([&] { return !maximized(window); }));
  EXPECT_TRUE(pump_until([&] { return trellis::get_window_inner_size(window).value_or(trellis::PhysicalSize{}) == *before; }));

  // The page's menu bar takes the top of the window from the web view.
  EXPECT_EQ(invoke(view, "plugin:webview|webview_position", main), ok(Json{{"x", 0}, {"y", 0}}));
  const auto bar = settle(view, R"js((async () => {
    const { Menu, Submenu } = window.__TRELLIS__.menu;
    window.chosen = [];
    const file = await Submenu.new({ text: 'File', items: [
      { id: 'greet', text: 'Greet', accelerator: 'CmdOrCtrl+G', action: (id) => window.chosen.push(id) }] });
    const menu = await Menu.new({ items: [file] });
    return await menu.setAsWindowMenu();
  })())js");
  EXPECT_EQ(bar, ok(nullptr));
  const auto answered = [](const Json& answer, const char* member) {
    return answer.contains("ok") && answer["ok"].is_object() ? answer["ok"].value(member, -1) : -1;
  };
  Json position;
  EXPECT_TRUE(pump_until([&] {
    position = invoke(view, "plugin:webview|webview_position", main);
    return answered(position, "y") > 0;
  })) << position.dump();
  const auto size = invoke(view, "plugin:webview|webview_size", main);
  EXPECT_EQ(answered(size, "width"), static_cast<int>(before->width)) << size.dump();
  EXPECT_EQ(answered(size, "height") + answered(position, "y"), static_cast<int>(before->height)) << size.dump();

  // Its accelerator works while the window has the focus.
  EXPECT_TRUE(trellis::focus_window(window));
  EXPECT_TRUE(pump_until([&] {
    const auto properties = trellis::get_window_properties(window);
    return properties && properties->focused;
  }));
  (void)session.run("/usr/bin/xdotool", {"key", "ctrl+g"});
  EXPECT_TRUE(pump_until([&] { return evaluate(view, "JSON.stringify(window.chosen)") == R"(["greet"])"; }));

  // A tray icon of the page's, changed, hidden and removed; no tray host runs.
  const auto tray = settle(view, R"js((async () => {
    const { TrayIcon } = window.__TRELLIS__.tray;
    const { Menu } = window.__TRELLIS__.menu;
    const menu = await Menu.new({ items: [{ id: 'one', text: 'One', checked: true }] });
    const tray = await TrayIcon.new({ id: 'page-tray', tooltip: 'Page tray', menu });
    await tray.setTooltip('Changed');
    await tray.setMenu(await Menu.new({ items: [{ text: 'More', items: [{ id: 'two', text: 'Two' }] }] }));
    await tray.setVisible(false);
    await TrayIcon.removeById('page-tray');
    return await TrayIcon.getById('page-tray');
  })())js");
  EXPECT_EQ(tray, ok(nullptr));

  // A new document: the bar its predecessor set goes.
  ASSERT_FALSE(load_fails(view, "trellis://localhost/"));
  EXPECT_TRUE(pump_until([&] {
    const auto bounds = trellis::get_webview_bounds(window);
    return bounds && bounds->position.y == 0 && bounds->size == *before;
  }));
}

TEST(GtkLocalPages, AreServedWithThePageApiAndItsOperationsAnsweredFromTheRealWindow) {
  brindell::testing::XSession session(brindell::testing::TrayHost::none);
  // No thread runs yet: the environment can still be set.
  for (const auto& [name, value] : session.program_environment()) ::setenv(name.c_str(), value.c_str(), 1);

  auto context = brindell::testing::minimal_context();
  context.assets = brindell::make_embedded_assets();
  context.default_window_icon = brindell::make_default_window_icon();
  context.config.page_api_global = true;
  context.page_scripts = brindell::page_script_modules();
  context.page_pattern = "brownfield";
  context.access = std::make_shared<const trellis::acl::AccessTables>(brindell::build_access_tables());
  ASSERT_TRUE(context.default_window_icon);

  auto builder = trellis::create_application_builder();
  builder.set_setup([&session](const trellis::ApplicationHandle& app) -> trellis::Status {
    // A window the grants name, so that its page may call the operations.
    trellis::WindowOptions options;
    options.label = "main";
    options.title = "local pages";
    options.url = "trellis://localhost/";
    auto window = trellis::build_webview_window(app, options);
    EXPECT_TRUE(window) << window.error().message;
    GtkWindow* shown = toplevel_titled("local pages");
    EXPECT_NE(shown, nullptr);
    WebKitWebView* view = shown != nullptr ? web_view_in(GTK_WIDGET(shown)) : nullptr;
    EXPECT_NE(view, nullptr);
    if (!window || view == nullptr) {
      trellis::exit_application(app, 0);
      return {};
    }
    // Once the loop runs, which alone hands pages' commands on.
    struct Checks {
      trellis::ApplicationHandle app;
      trellis::Window window;
      GtkWindow* shown;
      WebKitWebView* view;
      const brindell::testing::XSession& session;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer data) -> gboolean {
          const auto* checks = static_cast<const Checks*>(data);
          check_local_pages(checks->window, checks->shown, checks->view, checks->session.web_url());
          check_page_operations(checks->window, checks->view, checks->session);
          trellis::exit_application(checks->app, 0);
          return G_SOURCE_REMOVE;
        },
        new Checks{app, *window, shown, view, session}, +[](gpointer data) { delete static_cast<Checks*>(data); });
    return {};
  });

  auto desktop = trellis::gtk::open_desktop();
  ASSERT_TRUE(desktop) << desktop.error().message;
  auto app = trellis::build_application(std::move(builder), std::move(context), std::move(*desktop));
  ASSERT_TRUE(app) << app.error().message;
  EXPECT_EQ(trellis::run_until_exit(std::move(*app)), 0);
}

}  // namespace
