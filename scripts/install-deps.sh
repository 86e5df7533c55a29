#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when they are all
# present. `install-deps.sh run` installs what building and running the program
# needs; `install-deps.sh test` (the default) adds what the tests, the fuzz
# targets, the benchmarks and the Windows build need.
set -euo pipefail

set_name="${1:-test}"

# Building and running the program.
run_packages=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev libfmt-dev libpng-dev libicu-dev
  libcurl4-openssl-dev ca-certificates libsodium-dev
  libbrotli-dev brotli
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev libx11-dev
  xdg-utils
)

# The tests, fuzz targets, benchmarks and the Windows build.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-19 libclang-rt-19-dev
  desktop-file-utils minisign openssl python3 curl nodejs
  xvfb xcompmgr openbox x11-utils x11-xserver-utils xdotool imagemagick
  dbus python3-gi fonts-dejavu-core
  g++-mingw-w64-x86-64-posix wine64
)

case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
