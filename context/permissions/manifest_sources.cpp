#include "context/permissions/manifest_sources.hpp"

#include <array>

namespace brindell {
namespace {

using Names = std::string_view;

// The program's own commands.
constexpr std::array<Names, 6> kAppCommands{
    "hide_widget", "open_browser", "open_main", "quit_app", "widget_fit", "widget_menu"};

constexpr std::array<Names, 9> kCoreBundle{
    "core:path:default",  "core:event:default", "core:window:default",
    "core:webview:default", "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default", "core:tray:default"};

// The toolkit-version query is named after the toolkit.
constexpr std::array<Names, 18> kAppGroupCommands{
    "app_hide", "app_show", "bundle_type", "default_window_icon", "exit",
    "fetch_data_store_identifiers", "fetch_profile_identifiers", "identifier", "name",
    "register_listener", "remove_data_store", "remove_listener", "remove_profile",
    "set_app_theme", "set_dock_visibility", "supports_multiple_windows", "trellis_version",
    "version"};
constexpr std::array<Names, 8> kAppGroupBundle{
    "version", "name", "trellis_version", "identifier", "bundle_type", "register_listener",
    "remove_listener", "supports_multiple_windows"};

constexpr std::array<Names, 4> kEventCommands{"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<Names, 4> kEventBundle{"listen", "unlisten", "emit", "emit_to"};

constexpr std::array<Names, 5> kImageCommands{"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::array<Names, 5> kImageBundle{"new", "from_bytes", "from_path", "rgba", "size"};

constexpr std::array<Names, 22> kMenuCommands{
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text"};
constexpr std::array<Names, 22> kMenuBundle{
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
    "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text",
    "is_enabled", "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};

constexpr std::array<Names, 9> kPathCommands{
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
    "resolve_directory", "resolve_external_bin"};
constexpr std::array<Names, 9> kPathBundle{
    "resolve_directory", "resolve_external_bin", "resolve", "normalize", "join", "dirname",
    "extname", "basename", "is_absolute"};

constexpr std::array<Names, 1> kResourcesCommands{"close"};

constexpr std::array<Names, 16> kTrayCommands{
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
    "set_icon_templated", "set_icon_with_as_template", "set_menu", "set_native_icon",
    "set_show_menu_on_left_click", "set_show_menu_on_right_click", "set_temp_dir_path",
    "set_title", "set_tooltip", "set_visible", "show_menu"};
constexpr std::array<Names, 16> kTrayBundle{
    "new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
    "set_visible", "set_temp_dir_path", "set_icon_templated", "set_native_icon",
    "set_show_menu_on_left_click", "set_show_menu_on_right_click", "show_menu",
    "set_icon_as_template", "set_icon_with_as_template"};

constexpr std::array<Names, 18> kWebviewCommands{
    "clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
    "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
    "set_webview_background_color", "set_webview_focus", "set_webview_position",
    "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide",
    "webview_position", "webview_show", "webview_size"};
constexpr std::array<Names, 4> kWebviewBundle{
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};

constexpr std::array<Names, 79> kWindowCommands{
    "activity_name", "available_monitors", "center", "close", "create", "current_monitor",
    "cursor_position", "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
    "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize",
    "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
    "request_user_attention", "scale_factor", "scene_identifier", "set_always_on_bottom",
    "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
    "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon",
    "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects",
    "set_enabled", "set_focus", "set_focusable", "set_fullscreen",
    "set_fullscreen_on_monitor", "set_icon", "set_ignore_cursor_events", "set_max_size",
    "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon", "set_position",
    "set_progress_bar", "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size",
    "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
    "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging",
    "start_resize_dragging", "theme", "title", "toggle_maximize", "unmaximize",
    "unminimize"};
constexpr std::array<Names, 28> kWindowBundle{
    "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
    "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused",
    "is_decorated", "is_resizable", "is_maximizable", "is_minimizable", "is_closable",
    "is_visible", "is_enabled", "title", "current_monitor", "primary_monitor",
    "monitor_from_point", "available_monitors", "cursor_position", "theme",
    "is_always_on_top", "activity_name", "scene_identifier", "internal_toggle_maximize"};

constexpr std::array<Names, 4> kDeepLinkCommands{"get_current", "is_registered", "register",
                                                 "unregister"};
constexpr std::array<Names, 1> kDeepLinkBundle{"get_current"};

constexpr std::array<Names, 4> kUpdaterCommands{"check", "download", "download_and_install",
                                                "install"};
constexpr std::array<Names, 4> kUpdaterBundle{"check", "download", "install",
                                              "download_and_install"};

constexpr std::array<Names, 3> kWindowStateCommands{"filename", "restore_state",
                                                    "save_window_state"};
constexpr std::array<Names, 3> kWindowStateBundle{"filename", "restore_state",
                                                  "save_window_state"};

constexpr std::array<ManifestSource, 14> kManifests{{
    {"__app-acl__", kAppCommands, DefaultBundle::none, {}},
    {"core", {}, DefaultBundle::of_identifiers, kCoreBundle},
    {"core:app", kAppGroupCommands, DefaultBundle::of_allow_rules, kAppGroupBundle},
    {"core:event", kEventCommands, DefaultBundle::of_allow_rules, kEventBundle},
    {"core:image", kImageCommands, DefaultBundle::of_allow_rules, kImageBundle},
    {"core:menu", kMenuCommands, DefaultBundle::of_allow_rules, kMenuBundle},
    {"core:path", kPathCommands, DefaultBundle::of_allow_rules, kPathBundle},
    {"core:resources", kResourcesCommands, DefaultBundle::of_allow_rules, kResourcesCommands},
    {"core:tray", kTrayCommands, DefaultBundle::of_allow_rules, kTrayBundle},
    {"core:webview", kWebviewCommands, DefaultBundle::of_allow_rules, kWebviewBundle},
    {"core:window", kWindowCommands, DefaultBundle::of_allow_rules, kWindowBundle},
    {"deep-link", kDeepLinkCommands, DefaultBundle::of_allow_rules, kDeepLinkBundle},
    {"updater", kUpdaterCommands, DefaultBundle::of_allow_rules, kUpdaterBundle},
    {"window-state", kWindowStateCommands, DefaultBundle::of_allow_rules, kWindowStateBundle},
}};

}  // namespace

std::span<const ManifestSource> manifest_sources() { return kManifests; }

}  // namespace brindell
