#!/usr/bin/env bash
# Builds the program when needed (installing the build tools on a fresh Debian machine) and
# starts it in this terminal, in the directory it was started from.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-packages.sh" build
log="$here/build/build.log"
if [ ! -f "$here/build/build.ninja" ]; then
  echo "Malvetrin wird beim ersten Start übersetzt, das dauert etwa eine Minute ..." >&2
  mkdir -p "$here/build"
  if ! cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMALVETRIN_TESTS=OFF \
    >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
fi
# The companion command malvetrin-daten is built beside it, for the files of the evening.
if ! cmake --build "$here/build" --target malvetrin malvetrin-daten >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
exec "$here/build/malvetrin"
