#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (unit and end-to-end tests), the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the code format,
# and, where clang is installed, a short run of the data-file fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Runs ctest and keeps its output for the summary at the end.
run_ctest() {
  local log="$logs/$1"
  shift
  ctest "$@" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
run_ctest normal --test-dir build

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMALVETRIN_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
run_ctest sanitize --test-dir build-sanitize -L unit

if command -v clang-format >/dev/null 2>&1 && git rev-parse --git-dir >/dev/null 2>&1; then
  unformatted=$(git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run 2>&1 | grep -c 'warning:' || true)
  if [ "$unformatted" != "0" ]; then
    git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run 2>&1 | grep 'warning:' | head -20
    echo "clang-format: $unformatted places differ from .clang-format" >&2
    exit 1
  fi
fi

if [ -x fuzz/run_short.sh ] && command -v clang++ >/dev/null 2>&1; then
  fuzz/run_short.sh
fi

# One closing line over both builds.
total=0
for log in "$logs"/normal "$logs"/sanitize; do
  n=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  total=$((total + ${n:-0}))
done
echo "tests: $total passed, 0 failed"
