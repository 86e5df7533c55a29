#!/usr/bin/env bash
# Builds the fuzz targets with clang 19 (libFuzzer and AddressSanitizer) in a
# build directory of their own and runs each for a fixed number of runs from a
# fixed seed, so that a run is the same on every machine (about 30 seconds
# each). Fails on any finding; the input that found it is kept under
# build-fuzz/artifacts/. Usage: scripts/fuzz.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

build=build-fuzz
jobs="${JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDELL_FUZZ=ON -DBRINDELL_TESTS=OFF -DBRINDELL_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs" --target fuzz_targets

seeds="$build/seeds"
rm -rf "$seeds"
python3 fuzz/make_seeds.py tests/fixtures/wpt/urltestdata.json "$seeds"

# Runs per target, for about 30 seconds each.
declare -A runs=(
  [fuzz_sign_in_token]=4000000
  [fuzz_open_url_payload]=2300000
  [fuzz_handover]=11000000
  [fuzz_window_state]=550000
  [fuzz_url]=1700000
  [fuzz_url_with_base]=1700000
  [fuzz_url_serialized_road]=5000000
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_sign_in_token fuzz_open_url_payload fuzz_handover
                                      fuzz_window_state fuzz_url fuzz_url_with_base
                                      fuzz_url_serialized_road)

# Without address randomisation the fuzzer's mutations, which follow the
# values the code compares (addresses among them), are the same on every run.
fixed_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_addresses=(setarch "$(uname -m)" -R)
else
  echo "note: address randomisation stays on here; runs may differ from one to the next" >&2
fi

# The sanitizer options of the test runs are not the fuzz runs' own.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
unset UBSAN_OPTIONS LSAN_OPTIONS

status=0
for target in "${targets[@]}"; do
  [ -n "${runs[$target]:-}" ] || { echo "unknown fuzz target $target" >&2; exit 2; }
  # A fresh corpus each time, so that every run starts from the seeds alone.
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: ${runs[$target]} runs"
  if ! "${fixed_addresses[@]}" "$build/fuzz/$target" -seed=1 -runs="${runs[$target]}" -max_len=4096 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$seeds/$target" \
      > "$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log" >&2
    echo "FAILED: $target found a fault; the input is in $artifacts" >&2
    status=1
  else
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" || true
  fi
done
exit $status
