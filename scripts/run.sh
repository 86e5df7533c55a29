#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDELL_TESTS=OFF -DBRINDELL_BENCHMARKS=OFF
cmake --build build-release --target brindell
# The X11 desktop needs a display; without one, say so and use the simulated desktop.
if [ -z "${TRELLIS_BACKEND:-}" ] && [ -z "${DISPLAY:-}" ]; then
  echo "No X11 display (DISPLAY is not set): starting Brindell on the simulated desktop" \
       "(TRELLIS_BACKEND=headless)." >&2
  export TRELLIS_BACKEND=headless
fi
exec build-release/app/brindell "$@"
