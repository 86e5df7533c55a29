// Stands in for a web view: runs the page scripts in a fresh global object of
// their own, with a transport in place of native code that records every
// message and answers it with an envelope.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const pageDir = path.join(__dirname, "..", "..", "..", "platform", "page");
const scriptNames = ["page_api.js", "deep_link.js", "updater.js", "window_state.js"];
const scripts = Object.fromEntries(
  scriptNames.map((name) => [name, fs.readFileSync(path.join(pageDir, name), "utf8")]));

// A message as native code would read it: plain JSON, a raw body as its bytes.
function plain(message) {
  const raw = ArrayBuffer.isView(message.payload);
  const copy = JSON.parse(JSON.stringify({ ...message, payload: raw ? null : message.payload }));
  if (raw) copy.payload = Array.from(message.payload);
  copy.raw = raw;
  return copy;
}

// Loads a page. `respond(message)` gives the envelope of each answer (by
// default {"ok": null}); without `transport` the page has no message handler;
// `names` chooses the scripts, in order.
function loadPage({
  key = "k3y-of-this-run",
  label = "widget",
  transport = true,
  names = scriptNames,
  respond = () => ({ ok: null }),
} = {}) {
  const page = { sent: [], reported: [], respond };
  const global = {
    reportError: (error) => page.reported.push(error),
    setTimeout,
  };
  global.window = global;
  if (transport) {
    global.webkit = {
      messageHandlers: {
        trellis: {
          postMessage(message) {
            const recorded = plain(message);
            page.sent.push(recorded);
            return Promise.resolve(page.respond(recorded));
          },
        },
      },
    };
  }
  vm.createContext(global);
  vm.runInContext(`window.__TRELLIS_INIT__ = ${JSON.stringify({ key, label, pattern: "brownfield" })};`, global);
  for (const name of names) vm.runInContext(scripts[name], global, { filename: name });
  page.window = global;
  page.api = global.__TRELLIS__;
  page.deliver = (handler, message) => global.__TRELLIS_BRIDGE__.deliver(handler, message);
  page.run = (code) => vm.runInContext(code, global);
  return page;
}

// Lets every pending promise of the page settle.
function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

// The commands of operations.md, each with its required and optional
// argument members, read from the tables' "arguments" column.
function operationsTable() {
  const text = fs.readFileSync(path.join(pageDir, "operations.md"), "utf8");
  const table = new Map();
  for (const line of text.split("\n")) {
    const cells = line.split(/\s\|\s/);
    const match = /^\| "([^"]+)"$/.exec(cells[0]);
    if (!match || cells.length < 3) continue;
    table.set(match[1], argumentMembers(cells[1]));
  }
  return table;
}

// The top-level members of an argument shape such as
// `{"rid": integer, "text"?: string}`; a member whose type says "optional"
// may be left out too.
function argumentMembers(cell) {
  const shape = cell.trim().replace(/^`|`$/g, "");
  const required = new Set();
  const optional = new Set();
  let depth = 0;
  for (let i = 0; i < shape.length; i += 1) {
    const c = shape[i];
    if (c === "{" || c === "[") depth += 1;
    if (c === "}" || c === "]") depth -= 1;
    if (c !== '"' || depth !== 1) continue;
    const end = shape.indexOf('"', i + 1);
    const name = shape.slice(i + 1, end);
    const rest = shape.slice(end + 1);
    i = end;
    const marked = rest.startsWith("?:");
    if (!marked && !rest.startsWith(":")) continue;
    const type = rest.slice(marked ? 2 : 1).split(/,\s*"|}$/)[0];
    (marked || /\(optional/.test(type) ? optional : required).add(name);
  }
  return { required, optional };
}

module.exports = { loadPage, settle, operationsTable, scripts, scriptNames };
