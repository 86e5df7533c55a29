// The window-state service's module: the state flags, the name of the state
// file, and restoring and saving the state of windows. It adds itself to the
// page API as "windowState", and does nothing in a page without the page API.
(function () {
  "use strict";
  const api = window.__TRELLIS__;
  if (!api) return;
  const { invoke } = api.core;

  const StateFlags = Object.freeze({
    SIZE: 1,
    POSITION: 2,
    MAXIMIZED: 4,
    VISIBLE: 8,
    DECORATIONS: 16,
    FULLSCREEN: 32,
    ALL: 63,
  });

  const restoreState = (label, flags = StateFlags.ALL) =>
    invoke("plugin:window-state|restore_state", { label, flags });

  const windowState = Object.freeze({
    StateFlags,
    // The name of the file the service keeps the states in.
    filename: () => invoke("plugin:window-state|filename"),
    restoreState,
    restoreStateCurrent: (flags = StateFlags.ALL) => restoreState(api.window.getCurrentWindow().label, flags),
    saveWindowState: (flags = StateFlags.ALL) => invoke("plugin:window-state|save_window_state", { flags }),
  });

  Object.defineProperty(api, "windowState", { value: windowState, enumerable: true, writable: false, configurable: false });
})();
