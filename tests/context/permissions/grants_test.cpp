/*
 * Checks which commands pages may call, from which origins and in which windows. The tests read
 * the access tables built by build_access_tables: first the granted keys and the origins stored
 * under each, then the decisions that check_command_access takes on them for concrete addresses.
 * Expected texts are written with placeholders and passed through expand, which fills in the
 * configured host and domain. The key list above the tests is written by hand, so a change in the
 * grants has to be repeated there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "context/permissions/grants.hpp"
#include "context/settings.hpp"
#include "platform/acl/access_check.hpp"
#include "platform/ipc/operation_group.hpp"
#include "platform/url/url.hpp"

namespace brindell {
namespace {

using trellis::acl::AccessTables;
using trellis::acl::GrantOrigin;
using trellis::acl::UrlPattern;

// The granted keys, in map order: the independent record of what the
// derivation from the manifests must give.
const std::vector<std::string_view> kExpectedKeys{
    "hide_widget", "open_browser", "open_main",
    "plugin:app|bundle_type", "plugin:app|identifier", "plugin:app|name",
    "plugin:app|register_listener", "plugin:app|remove_listener",
    "plugin:app|supports_multiple_windows", "plugin:app|trellis_version", "plugin:app|version",
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|new", "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new",
    "plugin:menu|popup", "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at",
    "plugin:menu|set_accelerator", "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp", "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_checked",
    "plugin:menu|set_enabled", "plugin:menu|set_icon", "plugin:menu|set_text", "plugin:menu|text",
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve",
    "plugin:path|resolve_directory", "plugin:path|resolve_external_bin",
    "plugin:resources|close",
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_templated",
    "plugin:tray|set_icon_with_as_template", "plugin:tray|set_menu", "plugin:tray|set_native_icon",
    "plugin:tray|set_show_menu_on_left_click", "plugin:tray|set_show_menu_on_right_click",
    "plugin:tray|set_temp_dir_path", "plugin:tray|set_title", "plugin:tray|set_tooltip",
    "plugin:tray|set_visible", "plugin:tray|show_menu",
    "plugin:webview|get_all_webviews", "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position", "plugin:webview|webview_size",
    "plugin:window|activity_name", "plugin:window|available_monitors",
    "plugin:window|current_monitor", "plugin:window|cursor_position",
    "plugin:window|get_all_windows", "plugin:window|inner_position", "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top",
    "plugin:window|is_closable", "plugin:window|is_decorated", "plugin:window|is_enabled",
    "plugin:window|is_focused", "plugin:window|is_fullscreen", "plugin:window|is_maximizable",
    "plugin:window|is_maximized", "plugin:window|is_minimizable", "plugin:window|is_minimized",
    "plugin:window|is_resizable", "plugin:window|is_visible", "plugin:window|monitor_from_point",
    "plugin:window|outer_position", "plugin:window|outer_size", "plugin:window|primary_monitor",
    "plugin:window|scale_factor", "plugin:window|scene_identifier",
    "plugin:window|start_dragging", "plugin:window|theme", "plugin:window|title",
    "quit_app", "widget_fit", "widget_menu"};

// An origin without a URL pattern stands for the application's own pages and is printed as "local
// pages", which lets both kinds be compared as text.
std::string origin_text(const GrantOrigin& entry) {
  if (const auto* pattern = std::get_if<UrlPattern>(&entry.origin)) return pattern->text();
  return "local pages";
}

// The host and domain are build settings, so expectations are written with
// "{host}" and "{domain}" in their place.
std::string expand(std::string_view text) {
  std::string out(text);
  for (const auto& [token, value] : {std::pair<std::string_view, std::string_view>{
                                         "{host}", web_app_host()},
                                     {"{domain}", web_app_domain()}}) {
    for (auto at = out.find(token); at != std::string::npos; at = out.find(token, at)) {
      out.replace(at, token.size(), value);
      at += value.size();
    }
  }
  return out;
}

// The test framework creates a new fixture object for each test, so every test gets newly built
// tables.
class Grants : public testing::Test {
 protected:
  AccessTables tables_ = build_access_tables();
};

TEST_F(Grants, GrantsTheDerivedKeys) {
  // The views point into the keys of tables_, which lives as long as the test does.
  std::vector<std::string_view> keys;
  for (const auto& [key, origins] : tables_.allowed_commands) keys.push_back(key);
  // The comparison covers order as well as content, so the list above has to stay in the map's
  // order when a key is added.
  EXPECT_EQ(keys, kExpectedKeys);
  EXPECT_EQ(keys.size(), 104U);
  // Deriving the keys from the manifests alone has to give the same number as the finished table
  // holds.
  EXPECT_EQ(granted_command_keys(tables_.manifests).size(), 104U);
}

// A granted operation of a group that the toolkit serves always reaches a
// handler, never the answer that the toolkit does not carry it out.
TEST_F(Grants, EveryGrantedOperationOfAServedGroupHasItsHandler) {
  const auto groups = trellis::page_operation_groups();
  std::vector<std::string_view> served;
  for (const auto& group : groups) served.push_back(group.name);
  // The loop below skips groups that are not served. Without this check, an empty list of groups
  // would let the test pass without looking up a single operation.
  for (const std::string_view name : {"event", "path", "webview", "window"}) {
    EXPECT_NE(std::find(served.begin(), served.end(), name), served.end()) << name;
  }
  for (const auto& [key, origins] : tables_.allowed_commands) {
    // The application's own commands, such as hide_widget, have no plugin prefix and belong to no
    // group.
    if (!key.starts_with("plugin:")) continue;
    // The group name lies between the 7 characters of "plugin:" and the bar. In
    // "plugin:window|title" the bar is at 13, so 13 - 7 = 6 characters give "window".
    const std::string_view group = std::string_view(key).substr(7, key.find('|') - 7);
    if (std::find(served.begin(), served.end(), group) == served.end()) continue;
    EXPECT_NE(trellis::find_page_operation(groups, key), nullptr) << key;
  }
}

TEST_F(Grants, EveryKeyHasTheFiveEntriesInOrder) {
  // The order matters here, because the access check lists the matching origins in the same order.
  const std::vector<std::string> expected_origins{
      "local pages", "http://localhost:*", "http://127.0.0.1:*", expand("https://{host}"),
      expand("https://*.{domain}")};
  for (const auto& [key, origins] : tables_.allowed_commands) {
    std::vector<std::string> texts;
    for (const auto& entry : origins) {
      texts.push_back(origin_text(entry));
      // An assertion rather than an expectation, since the next lines index both labels.
      ASSERT_EQ(entry.window_labels.size(), 2U) << key;
      EXPECT_EQ(entry.window_labels[0].text(), "main");
      EXPECT_EQ(entry.window_labels[1].text(), "widget");
      // No entry names a webview, so a grant is limited by window label alone; the access check
      // further down passes an empty webview label and is still admitted.
      EXPECT_TRUE(entry.webview_labels.empty());
      EXPECT_FALSE(entry.scope_key.has_value());
    }
    EXPECT_EQ(texts, expected_origins) << key;
  }
  // With no denials and no scopes in the tables, the entries checked above are the whole of what
  // decides about a command.
  EXPECT_TRUE(tables_.denied_commands.empty());
  EXPECT_TRUE(tables_.command_scopes.empty());
  EXPECT_TRUE(tables_.global_scopes.empty());
  EXPECT_TRUE(tables_.scope_caches.empty());
  EXPECT_TRUE(tables_.app_manifest);
}

TEST_F(Grants, TheCheckAdmitsOnlyGrantedOriginsWindowsAndCommands) {
  // One request and its expected result. The url and the outcome may hold placeholders and are
  // expanded before use.
  struct Case {
    std::string_view url;
    std::string_view window;
    std::string_view command;
    std::string_view outcome;  // the kept origins, or the refusal
  };
  // The rows probe the limits of each pattern. "Widget" is refused because labels are compared
  // with case, and port 8443 because the https pattern for the host names no port. The bare domain
  // is refused because "*." needs a subdomain, while x.y.z shows that several levels are accepted.
  // The host itself matches two patterns, so both are returned.
  const Case cases[] = {
      {"http://localhost:5173", "widget", "widget_fit", "http://localhost:*"},
      {"http://localhost:5173", "Widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"http://localhost:5173", "other", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"http://127.0.0.1:8080/w", "main", "plugin:event|emit", "http://127.0.0.1:*"},
      {"https://a.{domain}", "main", "plugin:window|start_dragging", "https://*.{domain}"},
      {"https://x.y.z.{domain}/p?q#f", "widget", "quit_app", "https://*.{domain}"},
      {"https://{domain}", "widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"http://{host}", "widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"https://{host}:8443", "widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      // The web application's host is a subdomain of its domain as well.
      {"https://{host}/any/path?x#y", "widget", "widget_menu",
       "https://{host}, https://*.{domain}"},
      {"trellis://localhost/index.html", "widget", "plugin:event|listen", "local pages"},
      {"trellis://localhost:9/", "main", "open_main", "local pages"},
      // Look-alikes of local pages, and the other desktop's form, are remote.
      {"trellis://LOCALHOST/", "widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"trellis://other/", "widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"http://trellis.localhost/", "main", "open_main", "Command open_main not allowed by ACL"},
      {"https://trellis.localhost:5173/", "widget", "widget_fit",
       "Command widget_fit not allowed by ACL"},
      {"https://trellis.localhost.evil.test/", "widget", "widget_fit",
       "Command widget_fit not allowed by ACL"},
      {"https://evil.example", "widget", "widget_fit", "Command widget_fit not allowed by ACL"},
      {"https://{domain}.evil.com", "widget", "open_browser",
       "Command open_browser not allowed by ACL"},
      {"https://{host}.evil.com", "widget", "hide_widget", "Command hide_widget not allowed by ACL"},
      {"https://{host}", "widget", "plugin:updater|check",
       "Command plugin:updater|check not allowed by ACL"},
      {"https://{host}", "widget", "plugin:deep-link|register",
       "Command plugin:deep-link|register not allowed by ACL"},
      {"https://{host}", "widget", "plugin:window-state|save_window_state",
       "Command plugin:window-state|save_window_state not allowed by ACL"},
      {"https://{host}", "widget", "plugin:window|set_size",
       "Command plugin:window|set_size not allowed by ACL"},
      // The close rule of the resources group is granted, that of windows is not.
      {"https://{host}", "widget", "plugin:resources|close", "https://{host}, https://*.{domain}"},
      {"https://{host}", "widget", "plugin:window|close",
       "Command plugin:window|close not allowed by ACL"},
      {"https://{host}", "widget", "no_such_command", "Command no_such_command not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const std::string url_text = expand(c.url);
    const auto url = trellis::url::parse_url(url_text);
    // A url that does not parse would be a mistake in the table, and the check below dereferences
    // it, so the test stops here.
    ASSERT_TRUE(url.has_value()) << url_text;
    const auto result =
        trellis::acl::check_command_access(tables_, c.command, *url, c.window, "");
    // Refusal and success are folded into one text: the error message, or the matching origins
    // joined by commas. One comparison then shows both whether access was granted and through
    // which entries.
    std::string outcome;
    if (!result) {
      outcome = result.error().message;
    } else {
      for (const auto& entry : *result) {
        // The separator is added just when something is already there, so a single origin stands
        // without a comma.
        outcome += (outcome.empty() ? "" : ", ") + origin_text(entry);
      }
    }
    EXPECT_EQ(outcome, expand(c.outcome)) << url_text << " in " << c.window << ": " << c.command;
  }
}

}  // namespace
}  // namespace brindell
