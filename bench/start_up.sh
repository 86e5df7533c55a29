#!/usr/bin/env bash
# Prints the median time from process start to a running event loop on the
# simulated desktop, and the median time a later launch takes to hand over
# and exit. Usage: bench/start_up.sh [path/to/brindell] [runs]
set -euo pipefail
binary="${1:-build-release/app/brindell}"
runs="${2:-15}"
python3 - "$binary" "$runs" <<'PY'
import json, os, socket, statistics, subprocess, sys, tempfile, time

binary, runs = sys.argv[1], int(sys.argv[2])

def environment(root):
    env = {"PATH": "/usr/bin:/bin", "TRELLIS_BACKEND": "headless"}
    for name in ("home", "config", "state", "runtime"):
        os.makedirs(os.path.join(root, name), mode=0o700, exist_ok=True)
    env.update(HOME=root + "/home", XDG_CONFIG_HOME=root + "/config",
               XDG_STATE_HOME=root + "/state", XDG_RUNTIME_DIR=root + "/runtime")
    return env

def loop_running(path):
    try:
        with socket.socket(socket.AF_UNIX) as s:
            s.settimeout(1)
            s.connect(path)
            s.sendall(b'{"op":"state"}\n')
            return json.loads(s.makefile().readline()).get("loop_running", False)
    except OSError:
        return False

starts, handovers = [], []
for _ in range(runs):
    with tempfile.TemporaryDirectory(dir="/tmp", prefix="bdb.") as root:
        env = environment(root)
        control = root + "/ctl"
        begin = time.perf_counter()
        first = subprocess.Popen([binary], env=dict(env, TRELLIS_HEADLESS_CONTROL=control),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not loop_running(control):
            if time.perf_counter() - begin > 10:
                sys.exit("the program did not start")
            time.sleep(0.0002)
        starts.append(time.perf_counter() - begin)
        begin = time.perf_counter()
        code = subprocess.run([binary], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode
        handovers.append(time.perf_counter() - begin)
        first.kill()
        first.wait()
        if code != 0:
            sys.exit(f"the later launch ended with {code}")

print(f"start to running event loop: median {statistics.median(starts) * 1000:.2f} ms over {runs} runs (goal < 20 ms)")
print(f"later launch hand-over and exit: median {statistics.median(handovers) * 1000:.2f} ms over {runs} runs (goal < 10 ms)")
PY
