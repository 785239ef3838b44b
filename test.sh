#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (unit and end-to-end tests), the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and, where clang
# is installed, a short run of the data-file fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMALVETRIN_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit

if [ -x fuzz/run_short.sh ] && command -v clang++ >/dev/null 2>&1; then
  fuzz/run_short.sh
fi
