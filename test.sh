#!/usr/bin/env bash
# Builds everything and runs every test: the normal build (unit and end-to-end tests), the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer and once more in the
# Release build (-O3, whose inlining brings warnings of its own), the code format,
# and, where clang is installed, a short run of the data-file fuzzer. Installs the packages
# the tests need on a fresh Debian machine first. Ends with one line that counts what ran.
set -uo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh test || exit 1
jobs=$(nproc 2>/dev/null || echo 2)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0

# Runs ctest and keeps its output for the closing line.
run_ctest() {
  local log="$logs/$1"
  shift
  ctest "$@" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

# Builds a configuration; a failed build ends the test command at once.
build() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" -G Ninja -DMALVETRIN_TESTS=ON "$@" >/dev/null || exit 1
  cmake --build "$dir" -j "$jobs" || exit 1
}

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest normal --test-dir build || status=1

build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMALVETRIN_SANITIZE=ON
run_ctest sanitize --test-dir build-sanitize -L unit || status=1

build build-release -DCMAKE_BUILD_TYPE=Release
run_ctest release --test-dir build-release -L unit || status=1

format="not checked (no clang-format)"
if command -v clang-format >/dev/null 2>&1 && git rev-parse --git-dir >/dev/null 2>&1; then
  unformatted=$(git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run 2>&1 | grep -c 'warning:' || true)
  if [ "$unformatted" != "0" ]; then
    git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run 2>&1 | grep 'warning:' | head -20
    format="$unformatted places differ from .clang-format"
    status=1
  else
    format="ok"
  fi
fi

fuzzer="not run (no clang++)"
if [ -x fuzz/run_short.sh ] && command -v clang++ >/dev/null 2>&1; then
  if fuzz/run_short.sh; then fuzzer="50000 inputs, no fault"; else fuzzer="FAILED"; status=1; fi
fi

# The counts as CTest reports them: its summary line, and the tests it lists as not run.
passed=0 failed=0 skipped=0
for log in "$logs"/normal "$logs"/sanitize "$logs"/release; do
  [ -f "$log" ] || continue
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*, \([0-9]*\) tests\{0,1\} failed out of.*/\1/p' "$log" | tail -n 1)
  notrun=$(grep -cE '^[[:space:]]*[0-9]+ - .*\((Skipped|Not Run|Disabled)\)' "$log" || true)
  total=${total:-0} bad=${bad:-0}
  passed=$((passed + total - bad - notrun))
  failed=$((failed + bad))
  skipped=$((skipped + notrun))
done
echo "tests: $passed passed, $failed failed, $skipped skipped; format: $format; fuzzer: $fuzzer"
exit $status
