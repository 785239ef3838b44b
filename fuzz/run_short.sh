#!/usr/bin/env bash
# A short run of the data-file fuzzer, as the test command does it: configures build-fuzz with
# clang++ when needed, builds the fuzzer, writes the seed corpus and runs a fixed number of
# inputs. Exits non-zero when the fuzzer finds a crash or a broken rule.
#
# A longer run by hand: extra arguments go to libFuzzer, for example
#   fuzz/run_short.sh -runs=-1 -max_total_time=600
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMALVETRIN_FUZZ=ON -DMALVETRIN_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target data_file_fuzz make_data_file_seeds

seeds="$build/fuzz/seeds"
corpus="$build/fuzz/corpus"
mkdir -p "$seeds" "$corpus" "$build/fuzz/artifacts"
"$build/fuzz/make_data_file_seeds" "$seeds"
"$build/fuzz/data_file_fuzz" -runs=50000 -max_len=19000 -len_control=20 -print_final_stats=0 \
  -artifact_prefix="$build/fuzz/artifacts/" "$corpus" "$seeds" "$@"
