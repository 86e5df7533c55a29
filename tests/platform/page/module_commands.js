// Writes every command that the deep-link, update and window-state modules
// send, one call of each operation, as a JSON list of {"cmd", "payload"}:
//   node module_commands.js OUTPUT.json
"use strict";

const fs = require("node:fs");

const { loadPage, settle } = require("./harness.js");
const { calls, runCall } = require("./calls.js");

async function main() {
  const commands = [];
  for (const row of calls.filter((call) => call.service)) {
    const { sent } = await runCall(row, loadPage, settle);
    for (const message of sent) commands.push({ cmd: message.cmd, payload: message.payload });
  }
  fs.writeFileSync(process.argv[2], `${JSON.stringify(commands, null, 1)}\n`);
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
