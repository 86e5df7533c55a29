#!/usr/bin/env python3
"""Writes the seed inputs of each fuzz target into DIR/<target>/.

The URL targets start from the inputs (and bases) of the web-platform-tests URL
data; the others from a few inputs of the forms they read."""

import hashlib
import json
import struct
import sys
from pathlib import Path


def utf8(text):
    # The data holds lone surrogates on purpose; they become invalid bytes.
    return text.encode("utf-8", "surrogatepass")


def write(directory, seeds):
    directory.mkdir(parents=True, exist_ok=True)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()
        (directory / name).write_bytes(seed)


def handover(args, working_directory):
    def text(value):
        data = utf8(value)
        return struct.pack("<I", len(data)) + data

    body = struct.pack("<I", len(args)) + b"".join(text(a) for a in args) + text(working_directory)
    return b"TRSI" + struct.pack("<II", 1, len(body)) + body


def main():
    wpt, out = Path(sys.argv[1]), Path(sys.argv[2])
    cases = [case for case in json.loads(wpt.read_text(encoding="utf-8")) if isinstance(case, dict)]
    write(out / "fuzz_url", {utf8(case["input"]) for case in cases})
    write(out / "fuzz_url_serialized_road", {utf8(case["href"]) for case in cases if "href" in case}
          | {utf8(case["input"]) for case in cases})
    write(out / "fuzz_url_with_base",
          {utf8(case["base"]) + b"\n" + utf8(case["input"]) for case in cases if case.get("base")})

    link = "brindell://auth?th=abc-DEF_123"
    write(out / "fuzz_sign_in_token", [utf8(s) for s in [
        link, ' "' + link + '" ', link + "#x/", "brindell:///auth?x=1&th=a", "BRINDELL://auth?th=a",
        "brindell://auth#?th=a", "\u3000" + link + "\u2028", ""]])
    write(out / "fuzz_open_url_payload", [utf8(s) for s in [
        '["' + link + '"]', ' [ "brindell:\\/\\/auth?th\\u003dabc" , "https://example.com" ] ',
        '[]', '["\\ud83d\\ude00"]', '["a",]', '\ufeff[]']])
    write(out / "fuzz_handover", [
        handover(["/usr/bin/brindell", link], "/home/user"),
        handover([], ""),
        handover(["/usr/bin/brindell", "gr\u00fc\u00df \U0001F600"], "/home/\u6587"),
    ])
    record = ('{"width": 340, "height": 400, "x": 10, "y": -20, "prev_x": 0, "prev_y": 0, '
              '"maximized": false, "visible": true, "decorated": false, "fullscreen": false}')
    write(out / "fuzz_window_state", [utf8(s) for s in [
        '{"widget": ' + record + "}", '{"widget": ' + record + ', "main": ' + record + "}", "{}"]])


if __name__ == "__main__":
    main()
