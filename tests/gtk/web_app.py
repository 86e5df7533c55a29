#!/usr/bin/python3
# The tests' own web application: serves the widget page on 127.0.0.1 at a
# free port and records what the page and the test tell it.
#
#   web_app.py DIRECTORY
#
# Writes DIRECTORY/port once it listens. Every request line goes to
# DIRECTORY/requests; what the page reports (POST /report) goes to
# DIRECTORY/reports, one JSON object a line. The test queues commands for the
# page with POST /queue; the page takes them from GET /next, a long poll.
# GET /hold answers only after 20 seconds. A queued step names a command and
# its arguments, or one of the page's scenarios ("run").
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>widget</title>
<style>
html, body { margin: 0; background: transparent; }
#paint { width: 200px; height: 100px; background: rgb(255, 0, 0); }
</style></head>
<body><div id="paint"></div>
<iframe src="/frame" style="border:0;width:1px;height:1px;opacity:0"></iframe>
<script>
(function () {
  // Every report names its document, which a navigation replaces.
  const report = (record) =>
    fetch('/report', { method: 'POST', body: JSON.stringify(Object.assign({ href: location.href }, record)) })
      .catch(() => {});
  const api = window.__TRELLIS__;
  // Whether the page API arrived, and whether the invoke key stayed with it.
  report({ kind: 'script', api: !!api, key: window.__TRELLIS_INIT__ !== undefined });
  if (!api) return;
  const bridge = window.webkit.messageHandlers.trellis;
  // A call with a key of its own goes round the page API, which keeps the
  // run's key to itself.
  function invoke(cmd, args, key) {
    if (key === undefined) return api.core.invoke(cmd, args);
    return bridge.postMessage({ cmd, callback: 0, payload: args, key })
      .then((envelope) => ('ok' in envelope) ? envelope.ok : Promise.reject(envelope.error));
  }
  // The events this document hears, counted, so that a test can tell one
  // delivery from two.
  let heard = 0;
  api.event.listen('widget-hover', (event) => report({ kind: 'event', event, n: ++heard })).then(
    () => report({ kind: 'listening' }),
    (error) => report({ kind: 'listening', error: String(error) }));
  document.getElementById('paint').addEventListener('mousedown', () => {
    invoke('plugin:window|start_dragging', { label: 'widget' }).then(
      (value) => report({ kind: 'drag', ok: value }),
      (error) => report({ kind: 'drag', error }));
  });
  // What a test asks the page to make with the page API, by name: a menu it
  // pops up, a tray icon of its own. Their items and icons report what
  // reaches them.
  const heardBy = (kind) => (id) => report({ kind, id });
  const scenarios = {
    async menu(args) {
      const { Menu } = api.menu;
      const menu = await Menu.new({ items: [
        { id: 'page-first', text: 'Page first', action: heardBy('menu-action') },
        { id: 'page-check', text: 'Page check', checked: true, action: heardBy('menu-action') },
        { text: 'Page more', items: [{ id: 'page-deep', text: 'Page deep', action: heardBy('menu-action') }] },
      ] });
      await menu.popup(new api.dpi.LogicalPosition(args.x, args.y));
      return menu.rid;
    },
    async tray() {
      const { Menu } = api.menu;
      const menu = await Menu.new({ items: [
        { id: 'tray-check', text: 'Tray check', checked: true, action: heardBy('tray-menu') },
        { text: 'Tray more', items: [{ id: 'tray-deep', text: 'Tray deep', action: heardBy('tray-menu') }] },
      ] });
      const red = [];
      for (let i = 0; i < 4; ++i) red.push(255, 0, 0, 255);
      window.pageTray = await api.tray.TrayIcon.new({
        id: 'page-tray', tooltip: 'Page tray', icon: await api.image.Image.new(red, 2, 2), menu,
        showMenuOnLeftClick: false, action: (event) => report({ kind: 'tray-event', event }),
      });
      return window.pageTray.id;
    },
    hideTray() { return window.pageTray.setVisible(false); },
  };
  async function poll() {
    for (;;) {
      let step = null;
      try {
        const response = await fetch('/next');
        if (response.status === 200) step = await response.json();
      } catch (e) {
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
      if (!step) continue;
      try {
        const value = step.run ? await scenarios[step.run](step.args || {})
                               : await invoke(step.cmd, step.args || {}, step.key);
        report({ kind: 'answer', seq: step.seq, ok: value === undefined ? null : value });
      } catch (error) {
        report({ kind: 'answer', seq: step.seq, error: String(error) });
      }
    }
  }
  window.addEventListener('load', () => report({ kind: 'load' }));
  poll();
})();
</script></body></html>
"""

# A subframe of the widget page: it tells whether it saw the invoke key or
# the page API, which only the top frame receives.
FRAME = """<!doctype html><script>
fetch('/report', { method: 'POST', body: JSON.stringify({ kind: 'frame',
  key: window.__TRELLIS_INIT__ !== undefined, api: window.__TRELLIS__ !== undefined }) });
</script>"""

directory = sys.argv[1]
lock = threading.Lock()
queued = threading.Condition(lock)
steps = []
sequence = 0


def append(name, line):
    with lock:
        with open(os.path.join(directory, name), "a") as out:
            out.write(line + "\n")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", kind="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        append("requests", "GET " + self.path)
        if self.path == "/next":
            with queued:
                queued.wait_for(lambda: steps, timeout=1.0)
                step = steps.pop(0) if steps else None
            if step is None:
                self.answer(204)
            else:
                self.answer(200, json.dumps(step).encode(), "application/json")
        elif self.path == "/hold":
            # A page that keeps its visitor waiting, for a while at most.
            time.sleep(20)
            self.answer(204)
        elif self.path == "/frame":
            self.answer(200, FRAME.encode(), "text/html; charset=utf-8")
        elif self.path.startswith("/widget"):
            self.answer(200, PAGE.encode(), "text/html; charset=utf-8")
        else:
            self.answer(404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/report":
            append("reports", body.decode("utf-8", "replace").replace("\n", " "))
            self.answer(204)
        elif self.path == "/queue":
            global sequence
            step = json.loads(body)
            with queued:
                sequence += 1
                step["seq"] = sequence
                steps.append(step)
                queued.notify_all()
            self.answer(200, str(sequence).encode())
        else:
            self.answer(404)


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(os.path.join(directory, "port.tmp"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(directory, "port.tmp"), os.path.join(directory, "port"))
server.serve_forever()
