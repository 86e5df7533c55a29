// The update service's module: checks for an update and, when there is one,
// gives an update object that downloads and installs it. It adds itself to the
// page API as "updater", and does nothing in a page without the page API.
(function () {
  "use strict";
  const api = window.__TRELLIS__;
  if (!api) return;
  const { invoke, Channel } = api.core;

  // Request headers as a list of name and value pairs, from a plain object,
  // a Headers object or such a list.
  function headerPairs(headers) {
    if (headers === undefined || headers === null) return undefined;
    if (typeof headers.entries === "function" && !Array.isArray(headers)) return Array.from(headers.entries());
    if (Array.isArray(headers)) return headers.map(([name, value]) => [String(name), String(value)]);
    return Object.entries(headers).map(([name, value]) => [name, String(value)]);
  }

  // The options of a request to the update server: its headers and a
  // timeout in milliseconds.
  function requestOptions(options = {}) {
    return { headers: headerPairs(options.headers), timeout: options.timeout };
  }

  // The download's progress comes over a channel: {"event": "Started",
  // "data": {"contentLength"}}, then "Progress" with {"chunkLength"}, then
  // "Finished".
  function progressChannel(onEvent) {
    return new Channel((message) => {
      if (typeof onEvent === "function") onEvent(message);
    });
  }

  class Update {
    #rid;
    constructor(metadata) {
      this.#rid = metadata.rid;
      this.available = true;
      this.currentVersion = metadata.currentVersion;
      this.version = metadata.version;
      this.date = metadata.date ?? null;
      this.body = metadata.body ?? null;
      this.rawJson = metadata.rawJson;
    }
    get rid() { return this.#rid; }
    download(onEvent, options) {
      return invoke("plugin:updater|download", { ...requestOptions(options), rid: this.#rid, onEvent: progressChannel(onEvent) });
    }
    install() { return invoke("plugin:updater|install", { rid: this.#rid }); }
    downloadAndInstall(onEvent, options) {
      return invoke("plugin:updater|download_and_install", {
        ...requestOptions(options), rid: this.#rid, onEvent: progressChannel(onEvent),
      });
    }
    // Releases the update that the service holds for the page.
    close() { return invoke("plugin:updater|close", { rid: this.#rid }); }
  }

  // The update on offer, or null when there is none.
  async function check(options) {
    const metadata = await invoke("plugin:updater|check", requestOptions(options));
    return metadata ? new Update(metadata) : null;
  }

  const updater = Object.freeze({ check, Update });

  Object.defineProperty(api, "updater", { value: updater, enumerable: true, writable: false, configurable: false });
})();
