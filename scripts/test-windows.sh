#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows forms and the Windows calls
# behind them with mingw-w64 (cmake/mingw-w64-x86_64.cmake) and runs their
# tests under Wine, in a Wine prefix of the build directory's own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

build=build-windows
prefix="$PWD/$build/wine-prefix"
# JOBS caps the parallel build and test jobs (default: one a processor).
jobs="${JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBRINDELL_WINEPREFIX="$prefix"
cmake --build "$build" -j "$jobs"

# The build's emulator gives the tests' own runs the same settings. Nothing
# here needs a display, so Wine is given none.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Debian puts neither wine64 nor wineserver on PATH.
wine=/usr/lib/wine
stop_wineserver() { "$wine/wineserver" -k >/dev/null 2>&1 && "$wine/wineserver" -w >/dev/null 2>&1 || true; }
# A server left running by an interrupted run is stopped first.
stop_wineserver
# One server for the whole run, so that no test waits for one to start or has
# one left holding its output. It keeps the descriptors it is started with, so
# they must not be this script's output. It works in the prefix's folder.
mkdir -p "$prefix"
"$wine/wineserver" -p >"$build/wineserver.log" 2>&1
# At the end it is stopped, with every program still running in the prefix.
trap stop_wineserver EXIT
# The prefix is made (or brought up to date) once, before the tests share it.
"$wine/wine64" wineboot >"$build/wineboot.log" 2>&1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
