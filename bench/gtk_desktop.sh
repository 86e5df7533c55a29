#!/usr/bin/env bash
# The program on the GTK desktop against a minimal GTK window with one WebKitGTK
# web view, on the same local page, in a private X session (Xvfb, xcompmgr,
# openbox, a session bus):
# - the median time from process start to the widget page's load event;
# - the median resident memory of all the processes (UI, web, network and the
#   sandbox's helpers) once the page has loaded, as RSS and as PSS;
# - the program's idle cost with the widget shown and the pointer away: CPU
#   time of all its processes over 60 seconds, as a share of one core, from
#   the scheduler's accounting of each thread.
# Usage: bench/gtk_desktop.sh [build directory] [runs] [idle seconds]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
idle="${3:-60}"
exec /usr/bin/python3 - "$build/app/brindell" "$build/bench/gtk/minimal_web_view" "$runs" "$idle" <<'PY'
import http.server, os, signal, statistics, subprocess, sys, tempfile, threading, time

program, minimal, runs, idle = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

PAGE = b"""<!doctype html><meta charset="utf-8"><title>widget</title>
<style>html,body{margin:0;background:transparent}div{width:200px;height:100px;background:red}</style>
<div></div>
<script>addEventListener('load', () => fetch('/loaded', {method: 'POST'}));</script>"""

loaded = threading.Event()
loaded_at = [0.0]

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)
    def do_POST(self):
        loaded_at[0] = time.perf_counter()
        loaded.set()
        self.send_response(204)
        self.end_headers()

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d" % server.server_address[1]

root = tempfile.mkdtemp(prefix="bdg.")
services = []

def service(args, **kw):
    process = subprocess.Popen(args, stdout=kw.pop("stdout", subprocess.DEVNULL),
                               stderr=subprocess.DEVNULL, **kw)
    services.append(process)
    return process

read_end, write_end = os.pipe()
service(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,))
os.close(write_end)
display = ":" + os.read(read_end, 64).decode().strip()
base = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "NO_AT_BRIDGE": "1",
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + root + "/bus"}
service(["dbus-daemon", "--session", "--nofork", "--address=" + base["DBUS_SESSION_BUS_ADDRESS"]])
service(["xcompmgr"], env=base)
service(["openbox"], env=base)
while not os.path.exists(root + "/bus"):
    time.sleep(0.01)
time.sleep(1)

def tree(pid):
    """The process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found

def memory(pids):
    rss = pss = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass
    return rss / 1024, pss / 1024

def cpu_ns(pids):
    """Nanoseconds on a CPU, by thread, from the scheduler's own accounting
    (finer than the clock ticks of /proc/PID/stat)."""
    used = {}
    for pid in pids:
        try:
            for tid in os.listdir("/proc/%d/task" % pid):
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    used[(pid, int(tid))] = int(f.read().split()[0])
        except OSError:
            pass
    return used

def process_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"

def environment(run):
    home = os.path.join(root, "run%d" % run)
    env = dict(base, HOME=home, BRINDELL_URL=url)
    for name, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_STATE_HOME", "state"),
                      ("XDG_RUNTIME_DIR", "runtime"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache")):
        env[name] = os.path.join(home, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    return env

def start(args, run):
    loaded.clear()
    begin = time.perf_counter()
    process = subprocess.Popen(args, env=environment(run), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    if not loaded.wait(60):
        process.kill()
        sys.exit("the page did not load: " + " ".join(args))
    return process, loaded_at[0] - begin

def end(process):
    pids = tree(process.pid)
    for pid in reversed(pids):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    process.wait()

def measure(args, label, first_run):
    starts, rss, pss = [], [], []
    for run in range(runs):
        process, took = start(args, first_run + run)
        starts.append(took)
        print(label, "%.0f ms" % (took * 1000), file=sys.stderr)
        time.sleep(3)  # Settled: the web process has painted and gone quiet.
        r, p = memory(tree(process.pid))
        rss.append(r)
        pss.append(p)
        end(process)
    return statistics.median(starts), statistics.median(rss), statistics.median(pss)

try:
    results = {
        "program": measure([program], "program", 0),
        "minimal": measure([minimal, url + "/widget"], "minimal", runs),
        "minimal, sandboxed": measure([minimal, url + "/widget", "--sandbox"], "sandboxed", 2 * runs),
    }
    for label, (took, rss, pss) in results.items():
        print("%-19s start to load event %7.1f ms, memory RSS %6.1f MiB, PSS %6.1f MiB (median of %d)"
              % (label + ":", took * 1000, rss, pss, runs))
    p, m = results["program"], results["minimal, sandboxed"]
    print("program / sandboxed minimal: start %.2f (goal <= 1.2), RSS %.2f, PSS %.2f (goal <= 1.1)"
          % (p[0] / m[0], p[1] / m[1], p[2] / m[2]))

    def idle_cost(args, run):
        process, _ = start(args, run)
        subprocess.run(["xdotool", "mousemove", "5", "5"], env=base, check=False)
        time.sleep(3)
        pids = tree(process.pid)
        before = cpu_ns(pids)
        time.sleep(idle)
        after = cpu_ns(pids)
        names = {pid: process_name(pid) for pid in pids}
        end(process)
        # A thread that ended within the window is left out: its last
        # stretch is lost with it.
        by_process = {}
        for (pid, tid), ns in after.items():
            by_process[names[pid]] = by_process.get(names[pid], 0) + ns - before.get((pid, tid), 0)
        used = sum(by_process.values()) / 1e9
        share = ", ".join("%s %.1f ms" % (name, ns / 1e6) for name, ns in sorted(by_process.items()) if ns)
        return used / idle * 100, share

    for label, args, run in (("program", [program], 3 * runs),
                             ("sandboxed minimal", [minimal, url + "/widget", "--sandbox"], 3 * runs + 1)):
        share, ticks = idle_cost(args, run)
        print("idle, widget shown, pointer away, %s: %.3f%% of one core over %d s (%s)"
              % (label, share, idle, ticks or "no CPU time"))
    print("goal: the program at most 0.2% of one core")
finally:
    for process in reversed(services):
        process.kill()
        process.wait()
    subprocess.run(["rm", "-rf", root], check=False)
PY
