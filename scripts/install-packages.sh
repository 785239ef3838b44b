#!/usr/bin/env bash
# Installs the Debian packages that building or testing Malvetrin needs, when some are missing.
#   scripts/install-packages.sh build   the compiler and the build tools
#   scripts/install-packages.sh test    those, and what the tests use
# Needs root for the installation: runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

# libmicrohttpd, zlib and libqrencode (found through pkg-config): the companion's live display.
build_packages=(cmake ninja-build g++ pkg-config libmicrohttpd-dev zlib1g-dev libqrencode-dev)
# chromium, poppler-utils and a font: the results page is printed in a real browser and its PDF read.
# debhelper, dpkg-dev, fakeroot, lintian, man-db: the Debian package is built, checked, installed
# and its manual pages looked up; mandoc checks the pages.
# cups (cupsfilter and CUPS's text filter), printer-driver-cups-pdf and hplip-data: a printed list
# goes through CUPS's own filter with the descriptions of A4 printers.
# lighttpd: the pages of anzeige --verzeichnis served by a web server beside the live one.
test_packages=("${build_packages[@]}" lighttpd libgtest-dev libgmock-dev tmux strace python3 clang libclang-rt-14-dev
  chromium poppler-utils fonts-dejavu-core debhelper dpkg-dev fakeroot lintian man-db mandoc
  cups printer-driver-cups-pdf hplip-data)

case "${1:-}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

if ! command -v dpkg >/dev/null 2>&1; then
  # Not Debian: the tools must come from elsewhere; the build says what is missing.
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${missing[*]} ..." >&2
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages: ${missing[*]}. Install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
