#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDELL_TESTS=OFF -DBRINDELL_BENCHMARKS=OFF
cmake --build build-release --target brindell
# Only the simulated desktop exists so far.
export TRELLIS_BACKEND="${TRELLIS_BACKEND:-headless}"
exec build-release/app/brindell "$@"
