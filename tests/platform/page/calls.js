// One call of every operation that the page scripts offer, with the command
// and arguments it must send and an answer for it. `service` marks the
// operations of the deep-link, update and window-state modules.
"use strict";

// Matches any integer: a channel's or callback's number, which the page chooses.
const ANY_INTEGER = Symbol("any integer");

const monitor = {
  name: "headless-1",
  position: { x: 0, y: 0 },
  size: { width: 1920, height: 1080 },
  workArea: { position: { x: 0, y: 40 }, size: { width: 1920, height: 1040 } },
  scaleFactor: 1.5,
};

const windowQueries = [
  ["scaleFactor", "scale_factor", 1.5],
  ["innerPosition", "inner_position", { x: 1, y: 2 }, { type: "Physical", x: 1, y: 2 }],
  ["outerPosition", "outer_position", { x: 3, y: 4 }, { type: "Physical", x: 3, y: 4 }],
  ["innerSize", "inner_size", { width: 340, height: 400 }, { type: "Physical", width: 340, height: 400 }],
  ["outerSize", "outer_size", { width: 340, height: 400 }, { type: "Physical", width: 340, height: 400 }],
  ["isFullscreen", "is_fullscreen", false],
  ["isMinimized", "is_minimized", false],
  ["isMaximized", "is_maximized", false],
  ["isFocused", "is_focused", true],
  ["isDecorated", "is_decorated", false],
  ["isResizable", "is_resizable", false],
  ["isMaximizable", "is_maximizable", true],
  ["isMinimizable", "is_minimizable", true],
  ["isClosable", "is_closable", true],
  ["isVisible", "is_visible", true],
  ["isEnabled", "is_enabled", true],
  ["isAlwaysOnTop", "is_always_on_top", true],
  ["title", "title", "Brindell"],
  ["theme", "theme", "dark"],
  ["currentMonitor", "current_monitor", monitor],
  ["activityName", "activity_name", "main"],
  ["sceneIdentifier", "scene_identifier", "scene"],
  ["toggleMaximize", "internal_toggle_maximize", null],
  ["startDragging", "start_dragging", null],
].map(([method, operation, answer, result]) => ({
  name: `window.${method}`,
  call: (api) => api.window.getCurrentWindow()[method](),
  cmd: `plugin:window|${operation}`,
  args: { label: "widget" },
  answer,
  result: result !== undefined ? result
    : operation === "current_monitor" ? physicalMonitor(monitor) : answer,
}));

function physicalMonitor(m) {
  const position = (p) => ({ type: "Physical", x: p.x, y: p.y });
  const size = (s) => ({ type: "Physical", width: s.width, height: s.height });
  return {
    name: m.name,
    position: position(m.position),
    size: size(m.size),
    workArea: { position: position(m.workArea.position), size: size(m.workArea.size) },
    scaleFactor: m.scaleFactor,
  };
}

// Items and menus that exist already, made without a command.
const item = (api) => new api.menu.MenuItem(1, "open", "MenuItem");
const check = (api) => new api.menu.CheckMenuItem(3, "pin", "Check");
const icon = (api) => new api.menu.IconMenuItem(4, "logo", "Icon");
const bar = (api) => new api.menu.Menu(2, "bar", "Menu");
const sub = (api) => new api.menu.Submenu(5, "more", "Submenu");
const trayIcon = (api) => new api.tray.TrayIcon(6, "tray");
const update = (api) => new api.updater.Update({
  rid: 9, currentVersion: "0.1.6", version: "0.2.0", date: null, body: "notes", rawJson: {},
});

const calls = [
  // app
  { name: "app.getVersion", call: (api) => api.app.getVersion(), cmd: "plugin:app|version", args: {}, answer: "0.1.6", result: "0.1.6" },
  { name: "app.getName", call: (api) => api.app.getName(), cmd: "plugin:app|name", args: {}, answer: "Brindell", result: "Brindell" },
  { name: "app.getTrellisVersion", call: (api) => api.app.getTrellisVersion(), cmd: "plugin:app|trellis_version", args: {}, answer: "1.0.0", result: "1.0.0" },
  { name: "app.getIdentifier", call: (api) => api.app.getIdentifier(), cmd: "plugin:app|identifier", args: {}, answer: "com.brindell.desktop", result: "com.brindell.desktop" },
  { name: "app.getBundleType", call: (api) => api.app.getBundleType(), cmd: "plugin:app|bundle_type", args: {}, answer: null, result: null },
  { name: "app.supportsMultipleWindows", call: (api) => api.app.supportsMultipleWindows(), cmd: "plugin:app|supports_multiple_windows", args: {}, answer: true, result: true },
  { name: "core.addPluginListener", call: (api) => api.core.addPluginListener("app", "resumed", () => {}), cmd: "plugin:app|register_listener", args: { event: "resumed", handler: ANY_INTEGER } },
  { name: "PluginListener.unregister", call: (api) => new api.core.PluginListener("app", "resumed", 12).unregister(), cmd: "plugin:app|remove_listener", args: { event: "resumed", channelId: 12 } },

  // core
  { name: "Resource.close", call: (api) => new api.core.Resource(3).close(), cmd: "plugin:resources|close", args: { rid: 3 } },
  {
    name: "Channel fetches a large message",
    call: (api, page) => {
      const channel = new api.core.Channel();
      page.deliver(channel.id, { index: 0, fetch: 17 });
    },
    cmd: "plugin:__TRELLIS_IPC__|fetch",
    args: { id: 17 },
  },

  // event
  { name: "event.listen", call: (api) => api.event.listen("ping", () => {}), cmd: "plugin:event|listen", args: { event: "ping", target: { kind: "Any" }, handler: ANY_INTEGER }, answer: 4 },
  { name: "event.listen to a window", call: (api) => api.event.listen("ping", () => {}, { target: "main" }), cmd: "plugin:event|listen", args: { event: "ping", target: { kind: "Window", label: "main" }, handler: ANY_INTEGER }, answer: 4 },
  { name: "Window.listen", call: (api) => api.window.getCurrentWindow().listen("ping", () => {}), cmd: "plugin:event|listen", args: { event: "ping", target: { kind: "Window", label: "widget" }, handler: ANY_INTEGER }, answer: 4 },
  {
    name: "event.listen's unlisten",
    prepare: async (api, context) => { context.stop = await api.event.listen("ping", () => {}); },
    prepareAnswer: 4,
    call: (api, page, context) => context.stop(),
    cmd: "plugin:event|unlisten",
    args: { event: "ping", eventId: 4 },
  },
  { name: "event.emit", call: (api) => api.event.emit("ping", { n: 1 }), cmd: "plugin:event|emit", args: { event: "ping", payload: { n: 1 } } },
  { name: "event.emit without a payload", call: (api) => api.event.emit("ping"), cmd: "plugin:event|emit", args: { event: "ping" } },
  { name: "event.emitTo", call: (api) => api.event.emitTo("main", "ping", 1), cmd: "plugin:event|emit_to", args: { target: { kind: "Window", label: "main" }, event: "ping", payload: 1 } },
  { name: "event.emitTo the app", call: (api) => api.event.emitTo(api.event.EventTarget.App(), "ping"), cmd: "plugin:event|emit_to", args: { target: { kind: "App" }, event: "ping" } },

  // image
  { name: "Image.new", call: async (api) => (await api.image.Image.new(new Uint8Array([1, 2, 3, 4]), 1, 1)).rid, cmd: "plugin:image|new", args: { rgba: [1, 2, 3, 4], width: 1, height: 1 }, answer: 7, result: 7 },
  { name: "Image.fromBytes", call: async (api) => (await api.image.Image.fromBytes([137, 80])).rid, cmd: "plugin:image|from_bytes", args: { bytes: [137, 80] }, answer: 8, result: 8 },
  { name: "Image.fromPath", call: async (api) => (await api.image.Image.fromPath("/icons/a.png")).rid, cmd: "plugin:image|from_path", args: { path: "/icons/a.png" }, answer: 9, result: 9 },
  { name: "Image.rgba", call: async (api) => Array.from(await new api.image.Image(7).rgba()), cmd: "plugin:image|rgba", args: { rid: 7 }, answer: [1, 2, 3, 4], result: [1, 2, 3, 4] },
  { name: "Image.size", call: (api) => new api.image.Image(7).size(), cmd: "plugin:image|size", args: { rid: 7 }, answer: { width: 1, height: 1 }, result: { width: 1, height: 1 } },

  // menu
  { name: "MenuItem.new", call: async (api) => (await api.menu.MenuItem.new({ id: "open", text: "Open", accelerator: "CmdOrCtrl+O", action: () => {} })).rid, cmd: "plugin:menu|new", args: { kind: "MenuItem", options: { id: "open", text: "Open", accelerator: "CmdOrCtrl+O" }, handler: ANY_INTEGER }, answer: { rid: 1, id: "open" }, result: 1 },
  { name: "Menu.new with items", call: async (api) => (await api.menu.Menu.new({ items: [item(api), check(api)] })).id, cmd: "plugin:menu|new", args: { kind: "Menu", options: { items: [[1, "MenuItem"], [3, "Check"]] } }, answer: { rid: 2, id: "bar" }, result: "bar" },
  { name: "IconMenuItem.new", call: async (api) => (await api.menu.IconMenuItem.new({ text: "Logo", icon: new api.image.Image(7) })).kind, cmd: "plugin:menu|new", args: { kind: "Icon", options: { text: "Logo", icon: 7 } }, answer: { rid: 4, id: "logo" }, result: "Icon" },
  { name: "PredefinedMenuItem.new", call: async (api) => (await api.menu.PredefinedMenuItem.new({ item: "Separator" })).kind, cmd: "plugin:menu|new", args: { kind: "Predefined", options: { item: "Separator" } }, answer: { rid: 10, id: "sep" }, result: "Predefined" },
  { name: "Menu.default", call: async (api) => (await api.menu.Menu.default()).rid, cmd: "plugin:menu|create_default", args: {}, answer: { rid: 2, id: "bar" }, result: 2 },
  { name: "Menu.append", call: (api) => bar(api).append(item(api)), cmd: "plugin:menu|append", args: { rid: 2, kind: "Menu", items: [[1, "MenuItem"]] } },
  { name: "Menu.prepend", call: (api) => bar(api).prepend([item(api), check(api)]), cmd: "plugin:menu|prepend", args: { rid: 2, kind: "Menu", items: [[1, "MenuItem"], [3, "Check"]] } },
  { name: "Submenu.insert", call: (api) => sub(api).insert(icon(api), 1), cmd: "plugin:menu|insert", args: { rid: 5, kind: "Submenu", items: [[4, "Icon"]], position: 1 } },
  { name: "Menu.remove", call: (api) => bar(api).remove(item(api)), cmd: "plugin:menu|remove", args: { rid: 2, kind: "Menu", item: [1, "MenuItem"] } },
  { name: "Menu.removeAt", call: async (api) => (await bar(api).removeAt(0)).kind, cmd: "plugin:menu|remove_at", args: { rid: 2, kind: "Menu", position: 0 }, answer: { rid: 3, kind: "Check", id: "pin" }, result: "Check" },
  { name: "Menu.items", call: async (api) => (await bar(api).items()).map((i) => i.id), cmd: "plugin:menu|items", args: { rid: 2, kind: "Menu" }, answer: [{ rid: 1, kind: "MenuItem", id: "open" }, { rid: 5, kind: "Submenu", id: "more" }], result: ["open", "more"] },
  { name: "Menu.get", call: (api) => bar(api).get("gone"), cmd: "plugin:menu|get", args: { rid: 2, kind: "Menu", id: "gone" }, answer: null, result: null },
  { name: "Menu.popup", call: (api) => bar(api).popup(new api.dpi.LogicalPosition(10, 20)), cmd: "plugin:menu|popup", args: { rid: 2, kind: "Menu", window: null, at: { type: "Logical", x: 10, y: 20 } } },
  { name: "Submenu.popup in a window", call: (api) => sub(api).popup(null, api.window.getCurrentWindow()), cmd: "plugin:menu|popup", args: { rid: 5, kind: "Submenu", window: "widget", at: null } },
  { name: "Menu.setAsAppMenu", call: (api) => bar(api).setAsAppMenu(), cmd: "plugin:menu|set_as_app_menu", args: { rid: 2 }, answer: null, result: null },
  { name: "Menu.setAsWindowMenu", call: async (api) => (await bar(api).setAsWindowMenu("widget")).rid, cmd: "plugin:menu|set_as_window_menu", args: { rid: 2, window: "widget" }, answer: { rid: 11, kind: "Menu", id: "old" }, result: 11 },
  { name: "Submenu.setAsWindowsMenuForNSApp", call: (api) => sub(api).setAsWindowsMenuForNSApp(), cmd: "plugin:menu|set_as_windows_menu_for_nsapp", args: { rid: 5 } },
  { name: "Submenu.setAsHelpMenuForNSApp", call: (api) => sub(api).setAsHelpMenuForNSApp(), cmd: "plugin:menu|set_as_help_menu_for_nsapp", args: { rid: 5 } },
  { name: "MenuItem.text", call: (api) => item(api).text(), cmd: "plugin:menu|text", args: { rid: 1, kind: "MenuItem" }, answer: "Open", result: "Open" },
  { name: "MenuItem.setText", call: (api) => item(api).setText("Open now"), cmd: "plugin:menu|set_text", args: { rid: 1, kind: "MenuItem", text: "Open now" } },
  { name: "Submenu.isEnabled", call: (api) => sub(api).isEnabled(), cmd: "plugin:menu|is_enabled", args: { rid: 5, kind: "Submenu" }, answer: true, result: true },
  { name: "MenuItem.setEnabled", call: (api) => item(api).setEnabled(false), cmd: "plugin:menu|set_enabled", args: { rid: 1, kind: "MenuItem", enabled: false } },
  { name: "MenuItem.setAccelerator", call: (api) => item(api).setAccelerator(null), cmd: "plugin:menu|set_accelerator", args: { rid: 1, kind: "MenuItem", accelerator: null } },
  { name: "CheckMenuItem.isChecked", call: (api) => check(api).isChecked(), cmd: "plugin:menu|is_checked", args: { rid: 3, kind: "Check" }, answer: false, result: false },
  { name: "CheckMenuItem.setChecked", call: (api) => check(api).setChecked(true), cmd: "plugin:menu|set_checked", args: { rid: 3, kind: "Check", checked: true } },
  { name: "IconMenuItem.setIcon", call: (api) => icon(api).setIcon("/icons/logo.png"), cmd: "plugin:menu|set_icon", args: { rid: 4, kind: "Icon", icon: "/icons/logo.png" } },

  // path
  { name: "path.appDataDir", call: (api) => api.path.appDataDir(), cmd: "plugin:path|resolve_directory", args: { directory: 14, path: null }, answer: "/home/u/.local/share/com.brindell.desktop", result: "/home/u/.local/share/com.brindell.desktop" },
  { name: "path.homeDir", call: (api) => api.path.homeDir(), cmd: "plugin:path|resolve_directory", args: { directory: 21, path: null } },
  { name: "path.resolveResource", call: (api) => api.path.resolveResource("icons/a.png"), cmd: "plugin:path|resolve_directory", args: { directory: 11, path: "icons/a.png" } },
  { name: "path.resolveExternalBin", call: (api) => api.path.resolveExternalBin("helper"), cmd: "plugin:path|resolve_external_bin", args: { name: "helper" } },
  { name: "path.resolve", call: (api) => api.path.resolve("a", "../b"), cmd: "plugin:path|resolve", args: { paths: ["a", "../b"] } },
  { name: "path.normalize", call: (api) => api.path.normalize("/a/./b/.."), cmd: "plugin:path|normalize", args: { path: "/a/./b/.." } },
  { name: "path.join", call: (api) => api.path.join("/a", "b"), cmd: "plugin:path|join", args: { paths: ["/a", "b"] }, answer: "/a/b", result: "/a/b" },
  { name: "path.dirname", call: (api) => api.path.dirname("/a/b"), cmd: "plugin:path|dirname", args: { path: "/a/b" } },
  { name: "path.extname", call: (api) => api.path.extname("/a/b.txt"), cmd: "plugin:path|extname", args: { path: "/a/b.txt" }, answer: "txt", result: "txt" },
  { name: "path.basename", call: (api) => api.path.basename("/a/b.txt", ".txt"), cmd: "plugin:path|basename", args: { path: "/a/b.txt", ext: ".txt" } },
  { name: "path.basename without an extension", call: (api) => api.path.basename("/a/b.txt"), cmd: "plugin:path|basename", args: { path: "/a/b.txt", ext: null } },
  { name: "path.isAbsolute", call: (api) => api.path.isAbsolute("a"), cmd: "plugin:path|is_absolute", args: { path: "a" }, answer: false, result: false },

  // tray
  {
    name: "TrayIcon.new",
    call: async (api) => (await api.tray.TrayIcon.new({ id: "extra", tooltip: "Extra", icon: new api.image.Image(7), menu: bar(api), action: () => {} })).rid,
    cmd: "plugin:tray|new",
    args: { options: { id: "extra", tooltip: "Extra", icon: 7, menu: [2, "Menu"] }, handler: ANY_INTEGER },
    answer: { rid: 6, id: "extra" },
    result: 6,
  },
  { name: "TrayIcon.getById", call: async (api) => (await api.tray.TrayIcon.getById("tray")).rid, cmd: "plugin:tray|get_by_id", args: { id: "tray" }, answer: 6, result: 6 },
  { name: "TrayIcon.getById of none", call: (api) => api.tray.TrayIcon.getById("none"), cmd: "plugin:tray|get_by_id", args: { id: "none" }, answer: null, result: null },
  { name: "TrayIcon.removeById", call: (api) => api.tray.TrayIcon.removeById("extra"), cmd: "plugin:tray|remove_by_id", args: { id: "extra" } },
  { name: "TrayIcon.setIcon", call: (api) => trayIcon(api).setIcon(null), cmd: "plugin:tray|set_icon", args: { rid: 6, icon: null } },
  { name: "TrayIcon.setMenu", call: (api) => trayIcon(api).setMenu(bar(api)), cmd: "plugin:tray|set_menu", args: { rid: 6, menu: [2, "Menu"] } },
  { name: "TrayIcon.setTooltip", call: (api) => trayIcon(api).setTooltip("Brindell"), cmd: "plugin:tray|set_tooltip", args: { rid: 6, tooltip: "Brindell" } },
  { name: "TrayIcon.setTitle", call: (api) => trayIcon(api).setTitle(), cmd: "plugin:tray|set_title", args: { rid: 6, title: null } },
  { name: "TrayIcon.setVisible", call: (api) => trayIcon(api).setVisible(false), cmd: "plugin:tray|set_visible", args: { rid: 6, visible: false } },
  { name: "TrayIcon.setTempDirPath", call: (api) => trayIcon(api).setTempDirPath("/srv/tray-icons"), cmd: "plugin:tray|set_temp_dir_path", args: { rid: 6, path: "/srv/tray-icons" } },
  { name: "TrayIcon.setIconAsTemplate", call: (api) => trayIcon(api).setIconAsTemplate(true), cmd: "plugin:tray|set_icon_as_template", args: { rid: 6, asTemplate: true } },
  { name: "TrayIcon.setIconTemplated", call: (api) => trayIcon(api).setIconTemplated("/icons/t.png"), cmd: "plugin:tray|set_icon_templated", args: { rid: 6, icon: "/icons/t.png" } },
  { name: "TrayIcon.setIconWithAsTemplate", call: (api) => trayIcon(api).setIconWithAsTemplate(new Uint8Array([137, 80]), false), cmd: "plugin:tray|set_icon_with_as_template", args: { rid: 6, icon: [137, 80], asTemplate: false } },
  { name: "TrayIcon.setNativeIcon", call: (api) => trayIcon(api).setNativeIcon("info"), cmd: "plugin:tray|set_native_icon", args: { rid: 6, name: "info" } },
  { name: "TrayIcon.setShowMenuOnLeftClick", call: (api) => trayIcon(api).setShowMenuOnLeftClick(false), cmd: "plugin:tray|set_show_menu_on_left_click", args: { rid: 6, onLeft: false } },
  { name: "TrayIcon.setShowMenuOnRightClick", call: (api) => trayIcon(api).setShowMenuOnRightClick(true), cmd: "plugin:tray|set_show_menu_on_right_click", args: { rid: 6, onRight: true } },
  { name: "TrayIcon.showMenu", call: (api) => trayIcon(api).showMenu(), cmd: "plugin:tray|show_menu", args: { rid: 6 } },

  // webview and webviewWindow
  { name: "webview.getAllWebviews", call: async (api) => (await api.webview.getAllWebviews()).map((w) => [w.label, w.window.label]), cmd: "plugin:webview|get_all_webviews", args: {}, answer: [{ label: "widget", windowLabel: "widget" }], result: [["widget", "widget"]] },
  { name: "Webview.position", call: (api) => api.webview.getCurrentWebview().position(), cmd: "plugin:webview|webview_position", args: { label: "widget" }, answer: { x: 5, y: 6 }, result: { type: "Physical", x: 5, y: 6 } },
  { name: "Webview.size", call: (api) => api.webview.getCurrentWebview().size(), cmd: "plugin:webview|webview_size", args: { label: "widget" }, answer: { width: 340, height: 400 }, result: { type: "Physical", width: 340, height: 400 } },
  { name: "Webview.toggleDevtools", call: (api) => api.webview.getCurrentWebview().toggleDevtools(), cmd: "plugin:webview|internal_toggle_devtools", args: {} },
  { name: "webviewWindow.getAllWebviewWindows", call: async (api) => (await api.webviewWindow.getAllWebviewWindows()).map((w) => w.label), cmd: "plugin:webview|get_all_webviews", args: {}, answer: [{ label: "widget", windowLabel: "widget" }, { label: "inner", windowLabel: "main" }], result: ["widget"] },
  { name: "WebviewWindow.size", call: (api) => api.webviewWindow.getCurrentWebviewWindow().size(), cmd: "plugin:webview|webview_size", args: { label: "widget" }, answer: { width: 1, height: 2 }, result: { type: "Physical", width: 1, height: 2 } },

  // window
  { name: "window.getAllWindows", call: async (api) => (await api.window.getAllWindows()).map((w) => w.label), cmd: "plugin:window|get_all_windows", args: {}, answer: ["widget", "main"], result: ["widget", "main"] },
  { name: "window.primaryMonitor", call: (api) => api.window.primaryMonitor(), cmd: "plugin:window|primary_monitor", args: {}, answer: monitor, result: physicalMonitor(monitor) },
  { name: "window.monitorFromPoint", call: (api) => api.window.monitorFromPoint(100, 200), cmd: "plugin:window|monitor_from_point", args: { x: 100, y: 200 }, answer: null, result: null },
  { name: "window.availableMonitors", call: (api) => api.window.availableMonitors(), cmd: "plugin:window|available_monitors", args: {}, answer: [monitor], result: [physicalMonitor(monitor)] },
  { name: "window.cursorPosition", call: (api) => api.window.cursorPosition(), cmd: "plugin:window|cursor_position", args: {}, answer: { x: 7, y: 8 }, result: { type: "Physical", x: 7, y: 8 } },
  ...windowQueries,

  // the deep-link module
  { service: true, name: "deepLink.getCurrent", call: (api) => api.deepLink.getCurrent(), cmd: "plugin:deep-link|get_current", args: {}, answer: ["brindell://auth?th=x"], result: ["brindell://auth?th=x"] },
  { service: true, name: "deepLink.isRegistered", call: (api) => api.deepLink.isRegistered("brindell"), cmd: "plugin:deep-link|is_registered", args: { protocol: "brindell" }, answer: true, result: true },
  { service: true, name: "deepLink.register", call: (api) => api.deepLink.register("brindell"), cmd: "plugin:deep-link|register", args: { protocol: "brindell" } },
  { service: true, name: "deepLink.unregister", call: (api) => api.deepLink.unregister("brindell"), cmd: "plugin:deep-link|unregister", args: { protocol: "brindell" } },
  { service: true, name: "deepLink.onOpenUrl", call: (api) => api.deepLink.onOpenUrl(() => {}), cmd: "plugin:event|listen", args: { event: "deep-link://new-url", target: { kind: "Any" }, handler: ANY_INTEGER }, answer: 3 },

  // the update module
  { service: true, name: "updater.check", call: (api) => api.updater.check(), cmd: "plugin:updater|check", args: {}, answer: null, result: null },
  {
    service: true,
    name: "updater.check with headers",
    call: async (api) => {
      const found = await api.updater.check({ headers: { Authorization: "Bearer t" }, timeout: 30000 });
      return [found.available, found.currentVersion, found.version, found.date, found.body, found.rawJson];
    },
    cmd: "plugin:updater|check",
    args: { headers: [["Authorization", "Bearer t"]], timeout: 30000 },
    answer: { rid: 9, currentVersion: "0.1.6", version: "0.2.0", date: "2026-01-02T03:04:05Z", body: "notes", rawJson: { version: "0.2.0" } },
    result: [true, "0.1.6", "0.2.0", "2026-01-02T03:04:05Z", "notes", { version: "0.2.0" }],
  },
  { service: true, name: "Update.download", call: (api) => update(api).download(() => {}), cmd: "plugin:updater|download", args: { rid: 9, onEvent: ANY_INTEGER } },
  { service: true, name: "Update.install", call: (api) => update(api).install(), cmd: "plugin:updater|install", args: { rid: 9 } },
  { service: true, name: "Update.downloadAndInstall", call: (api) => update(api).downloadAndInstall(() => {}, { timeout: 5 }), cmd: "plugin:updater|download_and_install", args: { rid: 9, onEvent: ANY_INTEGER, timeout: 5 } },
  { service: true, name: "Update.close", call: (api) => update(api).close(), cmd: "plugin:updater|close", args: { rid: 9 } },

  // the window-state module
  { service: true, name: "windowState.filename", call: (api) => api.windowState.filename(), cmd: "plugin:window-state|filename", args: {}, answer: ".window-state.json", result: ".window-state.json" },
  { service: true, name: "windowState.restoreState", call: (api) => api.windowState.restoreState("main", api.windowState.StateFlags.POSITION), cmd: "plugin:window-state|restore_state", args: { label: "main", flags: 2 } },
  { service: true, name: "windowState.restoreStateCurrent", call: (api) => api.windowState.restoreStateCurrent(), cmd: "plugin:window-state|restore_state", args: { label: "widget", flags: 63 } },
  { service: true, name: "windowState.saveWindowState", call: (api) => api.windowState.saveWindowState(api.windowState.StateFlags.POSITION | api.windowState.StateFlags.SIZE), cmd: "plugin:window-state|save_window_state", args: { flags: 3 } },
];

// Runs one call on a fresh page: what the page sent for the call itself (the
// preparation's commands aside) and what the call gave.
async function runCall(row, loadPage, settle) {
  const context = {};
  let answer = row.prepareAnswer ?? null;
  const page = loadPage({ respond: () => ({ ok: answer }) });
  if (row.prepare) await row.prepare(page.api, context);
  const before = page.sent.length;
  answer = row.answer ?? null;
  const result = await row.call(page.api, page, context);
  await settle();
  return { sent: page.sent.slice(before), result, page };
}

module.exports = { calls, runCall, ANY_INTEGER };
