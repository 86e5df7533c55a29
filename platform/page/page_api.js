// The page API: defines window.__TRELLIS__ with its twelve modules and the
// bridge through which a page reaches native code. The backend runs it first
// in every document of the top frame, right after a one-line prologue that
// sets window.__TRELLIS_INIT__. Every operation here is one command, sent with
// the argument shapes of operations.md beside this file.
(function () {
  "use strict";

  // Taken before any script of the page runs, so that a page cannot step
  // between the bridge and native code by replacing them later.
  const reflectApply = Reflect.apply;
  const jsonStringify = JSON.stringify;
  const jsonParse = JSON.parse;
  const hasOwn = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  const handlers = window.webkit && window.webkit.messageHandlers;
  const nativeHandler = handlers && handlers.trellis ? handlers.trellis : null;
  const nativePost = nativeHandler ? nativeHandler.postMessage : null;

  // The prologue's values. The invoke key stays in this closure alone.
  const init = window.__TRELLIS_INIT__ !== null && typeof window.__TRELLIS_INIT__ === "object"
    ? window.__TRELLIS_INIT__ : {};
  delete window.__TRELLIS_INIT__;
  const internals = {
    key: typeof init.key === "string" ? init.key : "",
    label: typeof init.label === "string" ? init.label : null,
    // Under "brownfield", the one pattern there is, messages go to native
    // code as they are.
    pattern: typeof init.pattern === "string" ? init.pattern : "brownfield",
    mock: null,
    mockWindows: null,
    fileSrcPlatform: null,
  };
  const pageLabel = internals.label;

  function report(error) {
    if (typeof reportError === "function") {
      reportError(error);
    } else if (typeof setTimeout === "function") {
      setTimeout(() => { throw error; }, 0);
    }
  }

  // ---- core: the command bridge -------------------------------------------

  const CHANNEL_FETCH = "plugin:__TRELLIS_IPC__|fetch";
  const callbacks = new Map();
  let nextCallback = 1;
  let nextCall = 1;

  // Registers a function that native code may call through the bridge's
  // entry point; gives its number.
  function transformCallback(callback) {
    const id = nextCallback++;
    callbacks.set(id, callback);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // The entry point of native code: an event for a listener, or a message
  // for a channel.
  function deliver(handler, message) {
    const callback = callbacks.get(handler);
    if (!callback) return false;
    try {
      callback(message);
    } catch (error) {
      report(error);
    }
    return true;
  }

  Object.defineProperty(window, "__TRELLIS_BRIDGE__", {
    value: Object.freeze({ deliver }),
    enumerable: false,
    writable: false,
    configurable: false,
  });

  function isBytes(value) {
    return ArrayBuffer.isView(value) || Object.prototype.toString.call(value) === "[object ArrayBuffer]";
  }

  function toUint8Array(value) {
    if (ArrayBuffer.isView(value)) {
      return new Uint8Array(value.buffer.slice(value.byteOffset, value.byteOffset + value.byteLength));
    }
    return new Uint8Array(value.slice(0));
  }

  // What native code receives: a raw byte body as bytes, anything else as
  // the plain JSON value it stands for (channels become their numbers).
  function serializePayload(args) {
    if (args === undefined) return {};
    if (isBytes(args)) return toUint8Array(args);
    const text = jsonStringify(args);
    return text === undefined ? null : jsonParse(text);
  }

  function settle(envelope, resolve, reject) {
    if (envelope !== null && typeof envelope === "object") {
      if (hasOwn(envelope, "error")) {
        reject(envelope.error);
        return;
      }
      if (hasOwn(envelope, "ok")) {
        resolve(envelope.ok);
        return;
      }
    }
    reject(new Error("native code answered without an envelope"));
  }

  // Sends a command to native code. The promise settles once, with the one
  // answer: resolved with its value, or rejected with the native side's error
  // value exactly as it came.
  function invoke(cmd, args = {}) {
    return new Promise((resolve, reject) => {
      if (typeof cmd !== "string") {
        reject(new TypeError("a command is named by a string"));
        return;
      }
      if (internals.pattern !== "brownfield") {
        reject(new Error(`the page pattern "${internals.pattern}" is not supported`));
        return;
      }
      const payload = serializePayload(args);
      if (internals.mock) {
        resolve(internals.mock(cmd, payload));
        return;
      }
      if (!nativePost) {
        reject(new Error("this page has no bridge to native code"));
        return;
      }
      const message = { cmd, callback: nextCall++, payload, key: internals.key };
      let answer;
      try {
        answer = reflectApply(nativePost, nativeHandler, [message]);
      } catch (error) {
        reject(error);
        return;
      }
      Promise.resolve(answer).then((envelope) => settle(envelope, resolve, reject), reject);
    });
  }

  // A stream of messages from native code, in the order native code numbered
  // them. A message comes through the bridge's entry point as
  // {"index", "message"}, or, when it is large, as {"index", "fetch"}, whose
  // value the channel collects with the channel-data fetch command.
  class Channel {
    #id;
    #next = 0;
    #pending = new Map();
    #queue = Promise.resolve();
    #onmessage;

    constructor(onmessage) {
      this.#onmessage = typeof onmessage === "function" ? onmessage : () => {};
      this.#id = transformCallback((message) => this.#receive(message));
    }

    get id() { return this.#id; }
    get onmessage() { return this.#onmessage; }
    set onmessage(handler) { this.#onmessage = typeof handler === "function" ? handler : () => {}; }

    #receive(message) {
      if (message === null || typeof message !== "object") return;
      const index = message.index;
      if (!Number.isInteger(index) || index < this.#next || this.#pending.has(index)) return;
      const value = hasOwn(message, "fetch")
        ? invoke(CHANNEL_FETCH, { id: message.fetch })
        : Promise.resolve(message.message);
      this.#pending.set(index, value);
      while (this.#pending.has(this.#next)) {
        const ready = this.#pending.get(this.#next);
        this.#pending.delete(this.#next);
        this.#next += 1;
        this.#queue = this.#queue
          .then(() => ready)
          .then((data) => this.#onmessage(data))
          .catch(report);
      }
    }

    // Native code knows a channel by its number.
    toJSON() { return this.#id; }
  }

  // Something native code holds for the page under a number; closing it
  // releases it there.
  class Resource {
    #rid;
    constructor(rid) { this.#rid = rid; }
    get rid() { return this.#rid; }
    close() { return invoke("plugin:resources|close", { rid: this.#rid }); }
  }

  class PluginListener {
    constructor(plugin, event, channelId) {
      this.plugin = plugin;
      this.event = event;
      this.channelId = channelId;
    }
    async unregister() {
      await invoke(`plugin:${this.plugin}|remove_listener`, { event: this.event, channelId: this.channelId });
      unregisterCallback(this.channelId);
    }
  }

  // Listens for a plugin's own events, which come over a channel.
  async function addPluginListener(plugin, event, callback) {
    const handler = new Channel(callback);
    try {
      await invoke(`plugin:${plugin}|register_listener`, { event, handler });
    } catch (error) {
      unregisterCallback(handler.id);
      throw error;
    }
    return new PluginListener(plugin, event, handler.id);
  }

  // The address under which the web view loads a local file: the backend
  // serves it on the local-file scheme when the file lies in the asset scope.
  function convertFileSrc(filePath, protocol = "asset") {
    const path = encodeURIComponent(filePath);
    return internals.fileSrcPlatform === "windows"
      ? `http://${protocol}.localhost/${path}`
      : `${protocol}://localhost/${path}`;
  }

  const core = Object.freeze({
    invoke,
    transformCallback,
    Channel,
    Resource,
    PluginListener,
    addPluginListener,
    convertFileSrc,
    isTrellis: () => true,
  });

  // ---- dpi: sizes and positions in logical and physical pixels ------------

  class LogicalSize {
    constructor(width, height) { this.type = "Logical"; this.width = width; this.height = height; }
    toLogical() { return this; }
    toPhysical(scale) { return new PhysicalSize(Math.round(this.width * scale), Math.round(this.height * scale)); }
    toJSON() { return { type: "Logical", width: this.width, height: this.height }; }
  }

  class PhysicalSize {
    constructor(width, height) { this.type = "Physical"; this.width = width; this.height = height; }
    toLogical(scale) { return new LogicalSize(this.width / scale, this.height / scale); }
    toPhysical() { return this; }
    toJSON() { return { type: "Physical", width: this.width, height: this.height }; }
  }

  class LogicalPosition {
    constructor(x, y) { this.type = "Logical"; this.x = x; this.y = y; }
    toLogical() { return this; }
    toPhysical(scale) { return new PhysicalPosition(Math.round(this.x * scale), Math.round(this.y * scale)); }
    toJSON() { return { type: "Logical", x: this.x, y: this.y }; }
  }

  class PhysicalPosition {
    constructor(x, y) { this.type = "Physical"; this.x = x; this.y = y; }
    toLogical(scale) { return new LogicalPosition(this.x / scale, this.y / scale); }
    toPhysical() { return this; }
    toJSON() { return { type: "Physical", x: this.x, y: this.y }; }
  }

  // Either kind, for arguments that take both.
  class Size {
    constructor(size) { this.size = size; }
    toLogical(scale) { return this.size.toLogical(scale); }
    toPhysical(scale) { return this.size.toPhysical(scale); }
    toJSON() { return this.size.toJSON(); }
  }

  class Position {
    constructor(position) { this.position = position; }
    toLogical(scale) { return this.position.toLogical(scale); }
    toPhysical(scale) { return this.position.toPhysical(scale); }
    toJSON() { return this.position.toJSON(); }
  }

  const dpi = Object.freeze({ LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition, Size, Position });

  const physicalPosition = (p) => new PhysicalPosition(p.x, p.y);
  const physicalSize = (s) => new PhysicalSize(s.width, s.height);

  // ---- event: listen, listen once, emit, emit to a target -----------------

  // A target: every listener, the application's own, or one window's page.
  function eventTarget(target) {
    if (target === undefined || target === null) return { kind: "Any" };
    if (typeof target === "string") return { kind: "Window", label: target };
    return target;
  }

  // Listens for `event`; the handler receives {"event", "id", "payload"}.
  // Gives the function that stops listening.
  async function listen(event, handler, options = {}) {
    const callback = transformCallback(handler);
    let eventId;
    try {
      eventId = await invoke("plugin:event|listen", { event, target: eventTarget(options.target), handler: callback });
    } catch (error) {
      unregisterCallback(callback);
      throw error;
    }
    let listening = true;
    return async () => {
      if (!listening) return;
      listening = false;
      unregisterCallback(callback);
      await invoke("plugin:event|unlisten", { event, eventId });
    };
  }

  // Listens for the first `event` only.
  async function once(event, handler, options = {}) {
    let heard = false;
    let stop = null;
    stop = await listen(event, (message) => {
      if (heard) return;
      heard = true;
      if (stop) stop().catch(report);
      handler(message);
    }, options);
    // It may have come before the listener's number did.
    if (heard) await stop();
    return stop;
  }

  function emit(event, payload) {
    return invoke("plugin:event|emit", { event, payload });
  }

  function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", { target: eventTarget(target), event, payload });
  }

  const EventTarget = Object.freeze({
    Any: () => ({ kind: "Any" }),
    App: () => ({ kind: "App" }),
    Window: (label) => ({ kind: "Window", label }),
  });

  const event = Object.freeze({ listen, once, emit, emitTo, EventTarget });

  // ---- image: images that native code holds --------------------------------

  function byteArray(bytes) {
    if (Array.isArray(bytes)) return bytes;
    return Array.from(isBytes(bytes) ? toUint8Array(bytes) : []);
  }

  class Image extends Resource {
    static async new(rgba, width, height) {
      return new Image(await invoke("plugin:image|new", { rgba: byteArray(rgba), width, height }));
    }
    // An image file's bytes: PNG or ICO.
    static async fromBytes(bytes) {
      return new Image(await invoke("plugin:image|from_bytes", { bytes: byteArray(bytes) }));
    }
    static async fromPath(path) {
      return new Image(await invoke("plugin:image|from_path", { path }));
    }
    async rgba() {
      return new Uint8Array(await invoke("plugin:image|rgba", { rid: this.rid }));
    }
    size() {
      return invoke("plugin:image|size", { rid: this.rid });
    }
  }

  // An image argument: an Image by its number, a path, or an image file's
  // bytes; null for none.
  function transformImage(image) {
    if (image === undefined || image === null) return null;
    if (image instanceof Image) return image.rid;
    if (typeof image === "string") return image;
    return byteArray(image);
  }

  const image = Object.freeze({ Image, transformImage });

  // ---- menu: menus and their items ----------------------------------------

  const MenuItemKind = Object.freeze({
    Menu: "Menu",
    MenuItem: "MenuItem",
    Predefined: "Predefined",
    Submenu: "Submenu",
    Check: "Check",
    Icon: "Icon",
  });

  const itemRef = (item) => [item.rid, item.kind];

  // Makes the items of a menu or submenu that are given as options.
  function makeItems(items) {
    return Promise.all((items || []).map((item) => {
      if (item instanceof MenuItemBase) return item;
      if (item !== null && typeof item === "object") {
        if (hasOwn(item, "item")) return PredefinedMenuItem.new(item);
        if (hasOwn(item, "items")) return Submenu.new(item);
        if (hasOwn(item, "checked")) return CheckMenuItem.new(item);
        if (hasOwn(item, "icon")) return IconMenuItem.new(item);
      }
      return MenuItem.new(item);
    }));
  }

  // Creates a menu or item; gives its number and id. An item with an action
  // hears its activations over a channel, as its id.
  async function newMenuObject(kind, options = {}) {
    const { action, items, icon, ...rest } = options;
    const payload = { kind, options: rest };
    if (items !== undefined) rest.items = (await makeItems(items)).map(itemRef);
    if (icon !== undefined) rest.icon = transformImage(icon);
    if (typeof action === "function") payload.handler = new Channel((id) => action(id));
    return invoke("plugin:menu|new", payload);
  }

  class MenuItemBase extends Resource {
    #id;
    #kind;
    constructor(rid, id, kind) {
      super(rid);
      this.#id = id;
      this.#kind = kind;
    }
    get id() { return this.#id; }
    get kind() { return this.#kind; }
    text() { return invoke("plugin:menu|text", { rid: this.rid, kind: this.kind }); }
    setText(text) { return invoke("plugin:menu|set_text", { rid: this.rid, kind: this.kind, text }); }
  }

  class ItemWithState extends MenuItemBase {
    isEnabled() { return invoke("plugin:menu|is_enabled", { rid: this.rid, kind: this.kind }); }
    setEnabled(enabled) { return invoke("plugin:menu|set_enabled", { rid: this.rid, kind: this.kind, enabled }); }
    setAccelerator(accelerator) {
      return invoke("plugin:menu|set_accelerator", { rid: this.rid, kind: this.kind, accelerator: accelerator ?? null });
    }
  }

  class MenuItem extends ItemWithState {
    static async new(options) {
      const { rid, id } = await newMenuObject(MenuItemKind.MenuItem, options);
      return new MenuItem(rid, id, MenuItemKind.MenuItem);
    }
  }

  class CheckMenuItem extends ItemWithState {
    static async new(options) {
      const { rid, id } = await newMenuObject(MenuItemKind.Check, options);
      return new CheckMenuItem(rid, id, MenuItemKind.Check);
    }
    isChecked() { return invoke("plugin:menu|is_checked", { rid: this.rid, kind: this.kind }); }
    setChecked(checked) { return invoke("plugin:menu|set_checked", { rid: this.rid, kind: this.kind, checked }); }
  }

  class IconMenuItem extends ItemWithState {
    static async new(options) {
      const { rid, id } = await newMenuObject(MenuItemKind.Icon, options);
      return new IconMenuItem(rid, id, MenuItemKind.Icon);
    }
    setIcon(icon) { return invoke("plugin:menu|set_icon", { rid: this.rid, kind: this.kind, icon: transformImage(icon) }); }
  }

  class PredefinedMenuItem extends MenuItemBase {
    static async new(options) {
      const { rid, id } = await newMenuObject(MenuItemKind.Predefined, options);
      return new PredefinedMenuItem(rid, id, MenuItemKind.Predefined);
    }
  }

  // The item that a descriptor {"rid", "kind", "id"} of native code names.
  function itemFrom(descriptor) {
    if (descriptor === null || descriptor === undefined) return null;
    const { rid, kind, id } = descriptor;
    switch (kind) {
      case MenuItemKind.Submenu: return new Submenu(rid, id, kind);
      case MenuItemKind.Check: return new CheckMenuItem(rid, id, kind);
      case MenuItemKind.Icon: return new IconMenuItem(rid, id, kind);
      case MenuItemKind.Predefined: return new PredefinedMenuItem(rid, id, kind);
      case MenuItemKind.Menu: return new Menu(rid, id, kind);
      default: return new MenuItem(rid, id, kind);
    }
  }

  function windowLabel(window) {
    if (window === undefined || window === null) return null;
    return typeof window === "string" ? window : window.label;
  }

  // One item or a list, each made first when given as options.
  const itemList = async (items) => (await makeItems(Array.isArray(items) ? items : [items])).map(itemRef);

  // What menus and submenus share: their items and popping up.
  const containerOperations = {
    async append(items) { return invoke("plugin:menu|append", { rid: this.rid, kind: this.kind, items: await itemList(items) }); },
    async prepend(items) { return invoke("plugin:menu|prepend", { rid: this.rid, kind: this.kind, items: await itemList(items) }); },
    async insert(items, position) {
      return invoke("plugin:menu|insert", { rid: this.rid, kind: this.kind, items: await itemList(items), position });
    },
    remove(item) { return invoke("plugin:menu|remove", { rid: this.rid, kind: this.kind, item: itemRef(item) }); },
    async removeAt(position) { return itemFrom(await invoke("plugin:menu|remove_at", { rid: this.rid, kind: this.kind, position })); },
    async items() { return (await invoke("plugin:menu|items", { rid: this.rid, kind: this.kind })).map(itemFrom); },
    async get(id) { return itemFrom(await invoke("plugin:menu|get", { rid: this.rid, kind: this.kind, id })); },
    // At a position in the window (the page's own when none is given), or at the cursor.
    popup(at, window) {
      return invoke("plugin:menu|popup", { rid: this.rid, kind: this.kind, window: windowLabel(window), at: at ?? null });
    },
  };

  class Submenu extends MenuItemBase {
    static async new(options) {
      const { rid, id } = await newMenuObject(MenuItemKind.Submenu, options);
      return new Submenu(rid, id, MenuItemKind.Submenu);
    }
    isEnabled() { return invoke("plugin:menu|is_enabled", { rid: this.rid, kind: this.kind }); }
    setEnabled(enabled) { return invoke("plugin:menu|set_enabled", { rid: this.rid, kind: this.kind, enabled }); }
    setAsWindowsMenuForNSApp() { return invoke("plugin:menu|set_as_windows_menu_for_nsapp", { rid: this.rid }); }
    setAsHelpMenuForNSApp() { return invoke("plugin:menu|set_as_help_menu_for_nsapp", { rid: this.rid }); }
  }
  Object.assign(Submenu.prototype, containerOperations);

  class Menu extends MenuItemBase {
    static async new(options) {
      const { rid, id } = await newMenuObject(MenuItemKind.Menu, options);
      return new Menu(rid, id, MenuItemKind.Menu);
    }
    // The system's usual menu bar.
    static async default() {
      const { rid, id } = await invoke("plugin:menu|create_default");
      return new Menu(rid, id, MenuItemKind.Menu);
    }
    // Each gives the menu it replaced, or null.
    async setAsAppMenu() { return itemFrom(await invoke("plugin:menu|set_as_app_menu", { rid: this.rid })); }
    async setAsWindowMenu(window) {
      return itemFrom(await invoke("plugin:menu|set_as_window_menu", { rid: this.rid, window: windowLabel(window) }));
    }
  }
  Object.assign(Menu.prototype, containerOperations);

  const menu = Object.freeze({
    Menu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem, Submenu, MenuItemKind,
  });

  // ---- mocks: test doubles of the bridge -----------------------------------

  const mocks = Object.freeze({
    // Answers every command with handler(cmd, payload) instead of native code.
    mockIPC(handler) { internals.mock = (cmd, payload) => handler(cmd, payload); },
    // Makes the page's window `current` among the listed windows.
    mockWindows(current, ...additional) {
      internals.label = current;
      internals.mockWindows = [current, ...additional];
    },
    mockConvertFileSrc(platform) { internals.fileSrcPlatform = platform; },
    clearMocks() {
      internals.mock = null;
      internals.mockWindows = null;
      internals.label = pageLabel;
      internals.fileSrcPlatform = null;
    },
  });

  // ---- path: well-known folders and path operations ------------------------

  const BaseDirectory = Object.freeze({
    Audio: 1, Cache: 2, Config: 3, Data: 4, LocalData: 5, Document: 6, Download: 7, Picture: 8,
    Public: 9, Video: 10, Resource: 11, Temp: 12, AppConfig: 13, AppData: 14, AppLocalData: 15,
    AppCache: 16, AppLog: 17, Desktop: 18, Executable: 19, Font: 20, Home: 21, Runtime: 22,
    Template: 23,
  });

  const resolveDirectory = (directory, path = null) =>
    invoke("plugin:path|resolve_directory", { directory, path });
  const windowsPaths = typeof navigator !== "undefined" && /Windows/.test(navigator.userAgent || "");
  const directories = {};
  for (const [name, directory] of Object.entries(BaseDirectory)) {
    directories[`${name[0].toLowerCase()}${name.slice(1)}Dir`] = () => resolveDirectory(directory);
  }

  const path = Object.freeze({
    BaseDirectory,
    ...directories,
    resolveResource: (resourcePath) => resolveDirectory(BaseDirectory.Resource, resourcePath),
    resolveExternalBin: (name) => invoke("plugin:path|resolve_external_bin", { name }),
    sep: () => (windowsPaths ? "\\" : "/"),
    delimiter: () => (windowsPaths ? ";" : ":"),
    resolve: (...paths) => invoke("plugin:path|resolve", { paths }),
    normalize: (path) => invoke("plugin:path|normalize", { path }),
    join: (...paths) => invoke("plugin:path|join", { paths }),
    dirname: (path) => invoke("plugin:path|dirname", { path }),
    extname: (path) => invoke("plugin:path|extname", { path }),
    basename: (path, ext) => invoke("plugin:path|basename", { path, ext: ext ?? null }),
    isAbsolute: (path) => invoke("plugin:path|is_absolute", { path }),
  });

  // ---- tray: tray icons -----------------------------------------------------

  // A tray event as native code sends it over the tray's channel, with its
  // position and rectangle made physical pixels.
  function trayEvent(message) {
    const out = { ...message };
    if (message.position) out.position = physicalPosition(message.position);
    if (message.rect) {
      out.rect = { position: physicalPosition(message.rect.position), size: physicalSize(message.rect.size) };
    }
    return out;
  }

  class TrayIcon extends Resource {
    #id;
    constructor(rid, id) {
      super(rid);
      this.#id = id;
    }
    get id() { return this.#id; }

    static async new(options = {}) {
      const { action, icon, menu: trayMenu, ...rest } = options;
      if (icon !== undefined) rest.icon = transformImage(icon);
      if (trayMenu !== undefined) rest.menu = trayMenu === null ? null : itemRef(trayMenu);
      const handler = new Channel((message) => {
        if (typeof action === "function") action(trayEvent(message));
      });
      const { rid, id } = await invoke("plugin:tray|new", { options: rest, handler });
      return new TrayIcon(rid, id);
    }
    static async getById(id) {
      const rid = await invoke("plugin:tray|get_by_id", { id });
      return rid === null ? null : new TrayIcon(rid, id);
    }
    static removeById(id) { return invoke("plugin:tray|remove_by_id", { id }); }

    setIcon(icon) { return invoke("plugin:tray|set_icon", { rid: this.rid, icon: transformImage(icon) }); }
    setMenu(trayMenu) {
      return invoke("plugin:tray|set_menu", { rid: this.rid, menu: trayMenu ? itemRef(trayMenu) : null });
    }
    setTooltip(tooltip) { return invoke("plugin:tray|set_tooltip", { rid: this.rid, tooltip: tooltip ?? null }); }
    setTitle(title) { return invoke("plugin:tray|set_title", { rid: this.rid, title: title ?? null }); }
    setVisible(visible) { return invoke("plugin:tray|set_visible", { rid: this.rid, visible }); }
    setTempDirPath(path) { return invoke("plugin:tray|set_temp_dir_path", { rid: this.rid, path: path ?? null }); }
    setIconAsTemplate(asTemplate) { return invoke("plugin:tray|set_icon_as_template", { rid: this.rid, asTemplate }); }
    setIconTemplated(icon) { return invoke("plugin:tray|set_icon_templated", { rid: this.rid, icon: transformImage(icon) }); }
    setIconWithAsTemplate(icon, asTemplate) {
      return invoke("plugin:tray|set_icon_with_as_template", { rid: this.rid, icon: transformImage(icon), asTemplate });
    }
    setNativeIcon(name) { return invoke("plugin:tray|set_native_icon", { rid: this.rid, name: name ?? null }); }
    setShowMenuOnLeftClick(onLeft) { return invoke("plugin:tray|set_show_menu_on_left_click", { rid: this.rid, onLeft }); }
    setShowMenuOnRightClick(onRight) { return invoke("plugin:tray|set_show_menu_on_right_click", { rid: this.rid, onRight }); }
    showMenu() { return invoke("plugin:tray|show_menu", { rid: this.rid }); }
  }

  const tray = Object.freeze({ TrayIcon });

  // ---- window: windows --------------------------------------------------------

  function monitorFrom(monitor) {
    if (monitor === null || monitor === undefined) return null;
    return {
      name: monitor.name ?? null,
      position: physicalPosition(monitor.position),
      size: physicalSize(monitor.size),
      workArea: { position: physicalPosition(monitor.workArea.position), size: physicalSize(monitor.workArea.size) },
      scaleFactor: monitor.scaleFactor,
    };
  }

  // A window, known by its label; every operation names it.
  class Window {
    constructor(label) { this.label = label; }

    static getCurrent() { return getCurrentWindow(); }
    static getAll() { return getAllWindows(); }
    static async getByLabel(label) {
      return (await getAllWindows()).find((window) => window.label === label) ?? null;
    }

    listen(eventName, handler) { return listen(eventName, handler, { target: { kind: "Window", label: this.label } }); }
    once(eventName, handler) { return once(eventName, handler, { target: { kind: "Window", label: this.label } }); }
    emit(eventName, payload) { return emit(eventName, payload); }
    emitTo(target, eventName, payload) { return emitTo(target, eventName, payload); }

    #query(operation) { return invoke(`plugin:window|${operation}`, { label: this.label }); }

    scaleFactor() { return this.#query("scale_factor"); }
    async innerPosition() { return physicalPosition(await this.#query("inner_position")); }
    async outerPosition() { return physicalPosition(await this.#query("outer_position")); }
    async innerSize() { return physicalSize(await this.#query("inner_size")); }
    async outerSize() { return physicalSize(await this.#query("outer_size")); }
    isFullscreen() { return this.#query("is_fullscreen"); }
    isMinimized() { return this.#query("is_minimized"); }
    isMaximized() { return this.#query("is_maximized"); }
    isFocused() { return this.#query("is_focused"); }
    isDecorated() { return this.#query("is_decorated"); }
    isResizable() { return this.#query("is_resizable"); }
    isMaximizable() { return this.#query("is_maximizable"); }
    isMinimizable() { return this.#query("is_minimizable"); }
    isClosable() { return this.#query("is_closable"); }
    isVisible() { return this.#query("is_visible"); }
    isEnabled() { return this.#query("is_enabled"); }
    isAlwaysOnTop() { return this.#query("is_always_on_top"); }
    title() { return this.#query("title"); }
    theme() { return this.#query("theme"); }
    async currentMonitor() { return monitorFrom(await this.#query("current_monitor")); }
    activityName() { return this.#query("activity_name"); }
    sceneIdentifier() { return this.#query("scene_identifier"); }
    toggleMaximize() { return this.#query("internal_toggle_maximize"); }
    // Moves the window with the mouse while the button that is down stays down.
    startDragging() { return this.#query("start_dragging"); }
  }

  function getCurrentWindow() { return new Window(internals.label); }

  async function getAllWindows() {
    const labels = internals.mockWindows ?? await invoke("plugin:window|get_all_windows");
    return labels.map((label) => new Window(label));
  }

  const window_ = Object.freeze({
    Window,
    getCurrentWindow,
    getAllWindows,
    primaryMonitor: async () => monitorFrom(await invoke("plugin:window|primary_monitor")),
    monitorFromPoint: async (x, y) => monitorFrom(await invoke("plugin:window|monitor_from_point", { x, y })),
    availableMonitors: async () => (await invoke("plugin:window|available_monitors")).map(monitorFrom),
    cursorPosition: async () => physicalPosition(await invoke("plugin:window|cursor_position")),
  });

  // ---- webview: the web views inside windows --------------------------------

  class Webview {
    constructor(window, label) {
      this.window = window;
      this.label = label;
    }
    static getCurrent() { return getCurrentWebview(); }
    static getAll() { return getAllWebviews(); }
    static async getByLabel(label) {
      return (await getAllWebviews()).find((webview) => webview.label === label) ?? null;
    }
    async position() { return physicalPosition(await invoke("plugin:webview|webview_position", { label: this.label })); }
    async size() { return physicalSize(await invoke("plugin:webview|webview_size", { label: this.label })); }
    // Opens or closes the developer tools of the page's own web view.
    toggleDevtools() { return invoke("plugin:webview|internal_toggle_devtools"); }
  }

  function getCurrentWebview() { return new Webview(getCurrentWindow(), internals.label); }

  async function getAllWebviews() {
    const found = await invoke("plugin:webview|get_all_webviews");
    return found.map((webview) => new Webview(new Window(webview.windowLabel), webview.label));
  }

  const webview = Object.freeze({ Webview, getCurrentWebview, getAllWebviews });

  // ---- webviewWindow: a window and its one web view under one label --------

  class WebviewWindow extends Window {
    static getCurrent() { return getCurrentWebviewWindow(); }
    static getAll() { return getAllWebviewWindows(); }
    static async getByLabel(label) {
      return (await getAllWebviewWindows()).find((window) => window.label === label) ?? null;
    }
    position() { return Webview.prototype.position.call(this); }
    size() { return Webview.prototype.size.call(this); }
    toggleDevtools() { return Webview.prototype.toggleDevtools.call(this); }
  }

  function getCurrentWebviewWindow() { return new WebviewWindow(internals.label); }

  async function getAllWebviewWindows() {
    const found = await invoke("plugin:webview|get_all_webviews");
    return found
      .filter((webview) => webview.label === webview.windowLabel)
      .map((webview) => new WebviewWindow(webview.label));
  }

  const webviewWindow = Object.freeze({ WebviewWindow, getCurrentWebviewWindow, getAllWebviewWindows });

  // ---- app: the application's information ---------------------------------

  const app = Object.freeze({
    getVersion: () => invoke("plugin:app|version"),
    getName: () => invoke("plugin:app|name"),
    getTrellisVersion: () => invoke("plugin:app|trellis_version"),
    getIdentifier: () => invoke("plugin:app|identifier"),
    getBundleType: () => invoke("plugin:app|bundle_type"),
    supportsMultipleWindows: () => invoke("plugin:app|supports_multiple_windows"),
  });

  // ---- the page API object -------------------------------------------------

  // Its own modules cannot be replaced; the service modules add theirs.
  const api = {};
  const modules = {
    app, core, dpi, event, image, menu, mocks, path, tray, webview, webviewWindow, window: window_,
  };
  for (const [name, module] of Object.entries(modules)) {
    Object.defineProperty(api, name, { value: module, enumerable: true, writable: false, configurable: false });
  }
  Object.defineProperty(window, "__TRELLIS__", { value: api, enumerable: true, writable: false, configurable: false });
})();
