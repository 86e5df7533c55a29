#!/usr/bin/env bash
# Serves a 64 MiB installer from a loopback HTTPS server and prints, in one
# run: the update download's throughput against `curl -o /dev/null` on the
# same server, the download's peak memory against the installer's size, and
# the verification's time against `minisign -V` on the same file.
# Usage: bench/update/bench_update.sh [path/to/bench_update_download] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
program="${1:-build/bench/update/bench_update_download}"
runs="${2:-5}"
work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export NO_PROXY=127.0.0.1,localhost

# Certificates for 127.0.0.1, the installer and its signature.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/ca.key" \
  -out "$work/ca.crt" -days 2 -subj "/CN=bench CA" -addext basicConstraints=critical,CA:TRUE \
  -addext keyUsage=critical,keyCertSign 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$work/server.key" \
  -out "$work/server.csr" -subj "/CN=bench server" 2>/dev/null
echo "subjectAltName=IP:127.0.0.1" >"$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.crt" -CAkey "$work/ca.key" -CAcreateserial \
  -out "$work/server.crt" -days 2 -extfile "$work/server.ext" 2>/dev/null
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/installer"
minisign -S -s "$source_dir/tests/fixtures/update/test.key" -m "$work/installer" -x "$work/installer.minisig" \
  -t "version:0.2.0" >/dev/null
printf '{"/installer": {"file": "%s"}, "/latest.json": {"body": "{}"}}' "$work/installer" >"$work/routes.json"

python3 "$source_dir/tests/support/update_server.py" --cert "$work/server.crt" --key "$work/server.key" \
  --routes "$work/routes.json" --log /dev/null --port-file "$work/ports" &
server=$!
for _ in $(seq 200); do [ -f "$work/ports" ] && break; sleep 0.05; done
read -r port _ <"$work/ports"
url="https://127.0.0.1:$port/installer"
pubkey="$(base64 -w0 "$source_dir/tests/fixtures/update/test.pub")"
signature="$(base64 -w0 "$work/installer.minisig")"

python3 - "$program" "$url" "$work" "$pubkey" "$signature" "$runs" "$source_dir" <<'PY'
import json, statistics, subprocess, sys, time

program, url, work, pubkey, signature, runs, source_dir = sys.argv[1:8]
runs = int(runs)
size = 64 * 1024 * 1024

curl_rates = []
for _ in range(runs):
    out = subprocess.run(["curl", "-sS", "--cacert", work + "/ca.crt", "-o", "/dev/null",
                          "-w", "%{speed_download}", url], check=True, capture_output=True, text=True)
    curl_rates.append(float(out.stdout))

ours = []
for _ in range(runs):
    out = subprocess.run([program, url, url.replace("/installer", "/latest.json"), work + "/ca.crt", pubkey,
                          signature, str(runs)],
                         check=True, capture_output=True, text=True)
    ours.append(json.loads(out.stdout))

minisign_times = []
for _ in range(runs):
    begin = time.perf_counter()
    subprocess.run(["minisign", "-V", "-q", "-p", source_dir + "/tests/fixtures/update/test.pub",
                    "-m", work + "/installer", "-x", work + "/installer.minisig"], check=True)
    minisign_times.append(time.perf_counter() - begin)

mib = 1024 * 1024
curl_rate = statistics.median(curl_rates)
our_rate = statistics.median(r["bytes"] / r["transfer_seconds"] for r in ours)
above_idle = max(r["download_peak"] - r["idle_peak"] for r in ours)
verify = statistics.median(r["verify_seconds"] for r in ours)
minisign = statistics.median(minisign_times)
print(f"installer: {size // mib} MiB, {runs} runs each, medians")
print(f"throughput: {our_rate / mib:.0f} MiB/s, curl -o /dev/null {curl_rate / mib:.0f} MiB/s "
      f"({100 * our_rate / curl_rate:.0f}% of curl; goal at least 80%)")
print(f"peak memory above the idle program: {above_idle / mib:.1f} MiB for {size // mib} MiB "
      f"(goal at most {size // mib + 32} MiB)")
print(f"verification: {verify * 1000:.0f} ms, minisign -V {minisign * 1000:.0f} ms "
      f"({verify / minisign:.2f} times; goal at most 1.20, minisign's time includes its start)")
PY
