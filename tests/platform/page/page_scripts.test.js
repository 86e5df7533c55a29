// The page scripts in a stand-in for the web view: the bridge, the modules
// attaching themselves, and every operation's command and arguments against
// the table of operations.md.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");

const { loadPage, settle, operationsTable, scripts, scriptNames } = require("./harness.js");
const { calls, runCall, ANY_INTEGER } = require("./calls.js");

// The page's own TypeError, which is another realm's.
const typeError = { name: "TypeError" };
const plainValue = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

function matches(expected, actual) {
  if (expected === ANY_INTEGER) return Number.isInteger(actual);
  if (Array.isArray(expected)) {
    return Array.isArray(actual) && actual.length === expected.length &&
      expected.every((value, i) => matches(value, actual[i]));
  }
  if (expected !== null && typeof expected === "object") {
    if (actual === null || typeof actual !== "object" || Array.isArray(actual)) return false;
    const keys = Object.keys(expected);
    return keys.length === Object.keys(actual).length &&
      keys.every((key) => Object.prototype.hasOwnProperty.call(actual, key) && matches(expected[key], actual[key]));
  }
  return Object.is(expected, actual);
}

test("every operation sends its command with the arguments of the table, once", async (t) => {
  const table = operationsTable();
  for (const row of calls) {
    await t.test(row.name, async () => {
      const { sent, result } = await runCall(row, loadPage, settle);
      assert.equal(sent.length, 1, `sent ${JSON.stringify(sent)}`);
      const [message] = sent;
      assert.equal(message.cmd, row.cmd);
      assert.ok(matches(row.args, message.payload), `sent ${JSON.stringify(message.payload)}`);
      assert.equal(message.key, "k3y-of-this-run");
      assert.ok(Number.isInteger(message.callback));

      const shape = table.get(row.cmd);
      assert.ok(shape, `${row.cmd} is in the table`);
      const members = Object.keys(message.payload);
      for (const member of members) {
        assert.ok(shape.required.has(member) || shape.optional.has(member), `${member} is documented`);
      }
      for (const member of shape.required) assert.ok(members.includes(member), `${member} is sent`);
      if ("result" in row) assert.deepEqual(plainValue(result), row.result);
    });
  }
});

test("every command of the table is sent by some operation", () => {
  const sent = new Set(calls.map((row) => row.cmd));
  const missing = [...operationsTable().keys()].filter((cmd) => !sent.has(cmd));
  assert.deepEqual(missing, []);
});

test("the page API and the three modules attach, read-only", () => {
  const page = loadPage();
  assert.deepEqual(Object.keys(page.api), [
    "app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray", "webview",
    "webviewWindow", "window", "deepLink", "updater", "windowState",
  ]);
  assert.throws(() => page.run('"use strict"; window.__TRELLIS__.windowState = {};'), typeError);
  assert.throws(() => page.run('"use strict"; window.__TRELLIS__.core = {};'), typeError);
  assert.throws(() => page.run('"use strict"; window.__TRELLIS__ = {};'), typeError);
  assert.throws(() => page.run('"use strict"; window.__TRELLIS_BRIDGE__.deliver = null;'), typeError);
  assert.deepEqual(plainValue(page.api.windowState.StateFlags), {
    SIZE: 1, POSITION: 2, MAXIMIZED: 4, VISIBLE: 8, DECORATIONS: 16, FULLSCREEN: 32, ALL: 63,
  });
  assert.deepEqual(page.reported, []);
});

test("without the page API the three modules do nothing and raise nothing", () => {
  const page = loadPage({ names: ["deep_link.js", "updater.js", "window_state.js"] });
  assert.equal(page.api, undefined);
  assert.equal(page.run("typeof window.deepLink + typeof window.updater + typeof window.windowState"),
    "undefinedundefinedundefined");
  assert.deepEqual(page.sent, []);
  assert.deepEqual(page.reported, []);
});

test("the prologue's key is read once and hidden from the page", async () => {
  const page = loadPage({ key: "secret-key" });
  assert.equal(page.run("typeof window.__TRELLIS_INIT__"), "undefined");
  await page.api.core.invoke("widget_fit", { height: 120 });
  assert.equal(page.sent[0].key, "secret-key");
  assert.deepEqual(page.sent[0].payload, { height: 120 });
  for (const name of scriptNames) assert.ok(!scripts[name].includes("secret-key"));
  assert.ok(scripts[scriptNames[0]].endsWith("\n"));
});

test("a rejection carries the native error value exactly as it came", async () => {
  const refusal = "Command plugin:updater|check not allowed by ACL";
  const page = loadPage({ respond: (m) => (m.cmd === "plugin:updater|check" ? { error: refusal } : { error: { code: 7 } }) });
  await assert.rejects(page.api.updater.check(), (error) => error === refusal);
  await assert.rejects(page.api.core.invoke("open_main"), (error) => error.code === 7);
});

test("a raw byte body goes as bytes; a call without a transport or envelope fails", async () => {
  const page = loadPage();
  await page.api.core.invoke("upload", new Uint8Array([1, 2, 250]));
  assert.deepEqual(page.sent[0].payload, [1, 2, 250]);
  assert.equal(page.sent[0].raw, true);

  const bare = loadPage({ transport: false });
  await assert.rejects(bare.api.core.invoke("open_main"), /no bridge to native code/);

  const odd = loadPage({ respond: () => "ok" });
  await assert.rejects(odd.api.core.invoke("open_main"), /without an envelope/);
  await assert.rejects(odd.api.core.invoke(42), typeError);
});

test("events reach their listener through the bridge's entry point", async () => {
  const page = loadPage({ respond: (m) => ({ ok: m.cmd === "plugin:event|listen" ? 5 : null }) });
  const heard = [];
  await page.api.event.listen("widget-hover", (event) => heard.push(plainValue(event)));
  const { handler } = page.sent[0].payload;
  const event = { event: "widget-hover", id: 5, payload: { inside: true, x: 1, y: 2 } };
  assert.equal(page.deliver(handler, event), true);
  assert.deepEqual(heard, [event]);
  assert.equal(page.deliver(handler + 1000, event), false, "no such handler");

  const once = [];
  await page.api.event.once("deep-link://new-url", (e) => once.push(e.payload));
  const onceHandler = page.sent.at(-1).payload.handler;
  page.deliver(onceHandler, { event: "deep-link://new-url", id: 5, payload: ["a"] });
  page.deliver(onceHandler, { event: "deep-link://new-url", id: 5, payload: ["b"] });
  await settle();
  assert.deepEqual(plainValue(once), [["a"]]);
  assert.equal(page.sent.at(-1).cmd, "plugin:event|unlisten", "once stops listening after the first");
});

test("a listener's error is reported and the bridge goes on", async () => {
  const page = loadPage({ respond: () => ({ ok: 1 }) });
  await page.api.event.listen("e", () => { throw new Error("boom"); });
  assert.equal(page.deliver(page.sent[0].payload.handler, { event: "e", id: 1, payload: null }), true);
  assert.equal(page.reported.length, 1);
});

test("deep links opened while running reach the module's handler as their list", async () => {
  const page = loadPage({ respond: () => ({ ok: 3 }) });
  const links = [];
  await page.api.deepLink.onOpenUrl((urls) => links.push(plainValue(urls)));
  page.deliver(page.sent[0].payload.handler,
    { event: "deep-link://new-url", id: 3, payload: ["brindell://auth?th=abc"] });
  assert.deepEqual(links, [["brindell://auth?th=abc"]]);
});

test("a channel hands on its messages in their order, fetching large ones", async () => {
  let release;
  const fetched = new Promise((resolve) => { release = resolve; });
  const page = loadPage({
    respond: (m) => (m.cmd === "plugin:__TRELLIS_IPC__|fetch" ? fetched.then((v) => ({ ok: v })) : { ok: null }),
  });
  const got = [];
  const channel = new page.api.core.Channel((message) => got.push(plainValue(message)));
  page.deliver(channel.id, { index: 2, message: "third" });
  page.deliver(channel.id, { index: 1, fetch: 44 });
  page.deliver(channel.id, { index: 0, message: "first" });
  page.deliver(channel.id, { index: 0, message: "again" });
  await settle();
  assert.deepEqual(got, ["first"], "the second is still being fetched");
  assert.deepEqual(page.sent.map((m) => [m.cmd, m.payload]), [["plugin:__TRELLIS_IPC__|fetch", { id: 44 }]]);
  release({ large: true });
  await settle();
  assert.deepEqual(got, ["first", { large: true }, "third"]);
  assert.equal(JSON.stringify({ handler: channel }), `{"handler":${channel.id}}`);
});

test("menu items hear their activation over their channel", async () => {
  const page = loadPage({ respond: () => ({ ok: { rid: 1, id: "open" } }) });
  const activated = [];
  await page.api.menu.MenuItem.new({ text: "Open", action: (id) => activated.push(id) });
  page.deliver(page.sent[0].payload.handler, { index: 0, message: "open" });
  await settle();
  assert.deepEqual(activated, ["open"]);
});

test("menus given items as options make those items first", async () => {
  let rid = 20;
  const page = loadPage({ respond: () => ({ ok: { rid: rid++, id: `i${rid}` } }) });
  await page.api.menu.Menu.new({ items: [{ text: "Quit" }, { text: "Pin", checked: true }, { item: "Separator" }] });
  assert.deepEqual(page.sent.map((m) => m.payload.kind), ["MenuItem", "Check", "Predefined", "Menu"]);
  assert.deepEqual(page.sent[3].payload.options.items, [[20, "MenuItem"], [21, "Check"], [22, "Predefined"]]);
});

test("test doubles answer in place of native code", async () => {
  const page = loadPage();
  const { mocks, core, window } = page.api;
  mocks.mockIPC((cmd, payload) => (cmd === "plugin:app|name" ? "Mocked" : Promise.reject(payload)));
  assert.equal(await page.api.app.getName(), "Mocked");
  await assert.rejects(core.invoke("x", { why: "no" }), (error) => error.why === "no");
  mocks.mockWindows("main", "widget");
  assert.equal(window.getCurrentWindow().label, "main");
  assert.deepEqual(plainValue((await window.getAllWindows()).map((w) => w.label)), ["main", "widget"]);
  mocks.mockConvertFileSrc("windows");
  assert.equal(core.convertFileSrc("C:\\a b.png"), "http://asset.localhost/C%3A%5Ca%20b.png");
  mocks.clearMocks();
  assert.equal(window.getCurrentWindow().label, "widget");
  assert.equal(core.convertFileSrc("/home/u/a b.png"), "asset://localhost/%2Fhome%2Fu%2Fa%20b.png");
  assert.deepEqual(page.sent, [], "nothing reached the transport");
});

test("sizes and positions convert between logical and physical pixels", () => {
  const { dpi } = loadPage().api;
  assert.deepEqual(plainValue(new dpi.LogicalSize(340, 400).toPhysical(1.5)), { type: "Physical", width: 510, height: 600 });
  assert.deepEqual(plainValue(new dpi.PhysicalPosition(30, 45).toLogical(1.5)), { type: "Logical", x: 20, y: 30 });
  assert.deepEqual(plainValue(new dpi.Position(new dpi.LogicalPosition(1, 2))), { type: "Logical", x: 1, y: 2 });
});
