#!/usr/bin/env bash
# Builds the program when needed and starts it in this terminal.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target malvetrin >/dev/null
exec "$here/build/malvetrin"
