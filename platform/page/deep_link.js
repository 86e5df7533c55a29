// The deep-link service's module: the links the program was started with,
// the registration of URL schemes, and the links opened while it runs. It
// adds itself to the page API as "deepLink", and does nothing in a page
// without the page API.
(function () {
  "use strict";
  const api = window.__TRELLIS__;
  if (!api) return;
  const { invoke } = api.core;

  const deepLink = Object.freeze({
    // The links the program was started with, or null.
    getCurrent: () => invoke("plugin:deep-link|get_current"),
    isRegistered: (protocol) => invoke("plugin:deep-link|is_registered", { protocol }),
    register: (protocol) => invoke("plugin:deep-link|register", { protocol }),
    unregister: (protocol) => invoke("plugin:deep-link|unregister", { protocol }),
    // Calls `handler` with the list of links each time links are opened;
    // gives the function that stops listening.
    onOpenUrl: (handler) => api.event.listen("deep-link://new-url", (event) => handler(event.payload)),
  });

  Object.defineProperty(api, "deepLink", { value: deepLink, enumerable: true, writable: false, configurable: false });
})();
