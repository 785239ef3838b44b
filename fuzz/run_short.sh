#!/usr/bin/env bash
# A short run of the data-file fuzzer, as the test command does it: configures build-fuzz with
# clang++ when needed, builds the fuzzer, writes the seed corpus and runs a fixed number of
# inputs; then the release file's reader the same way, from a release file as its seed, and the
# stations' inbox reader from an inbox. Exits non-zero when a fuzzer finds a crash or a broken
# rule.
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
cmake --build "$build" --target data_file_fuzz make_data_file_seeds release_file_fuzz inbox_fuzz

seeds="$build/fuzz/seeds"
corpus="$build/fuzz/corpus"
mkdir -p "$seeds" "$corpus" "$build/fuzz/artifacts"
"$build/fuzz/make_data_file_seeds" "$seeds"
"$build/fuzz/data_file_fuzz" -runs=50000 -max_len=19000 -len_control=20 -print_final_stats=0 \
  -artifact_prefix="$build/fuzz/artifacts/" "$corpus" "$seeds" "$@"

release_seeds="$build/fuzz/release_seeds"
release_corpus="$build/fuzz/release_corpus"
mkdir -p "$release_seeds" "$release_corpus"
printf '# Freigaben\nF\t5\t2026-05-12T21:10:00\t30\nT\tM\xc3\xbcller\tTom\t14040\t180\t14\t-20\t0\t85500\nF\t1\t2026-05-12T22:00:00\t0\n' \
  >"$release_seeds/freigabe.frg"
"$build/fuzz/release_file_fuzz" -runs=50000 -max_len=4000 -print_final_stats=0 \
  -artifact_prefix="$build/fuzz/artifacts/" "$release_corpus" "$release_seeds"

# The stations' inbox from an inbox of an entry with its checksum, a bout and a half line.
inbox_seeds="$build/fuzz/inbox_seeds"
inbox_corpus="$build/fuzz/inbox_corpus"
mkdir -p "$inbox_seeds" "$inbox_corpus"
python3 - "$inbox_seeds/wett.ein" <<'SEED'
import sys, zlib
lines = [b"E1\t2026-06-13T10:15:00\tschwimmen\t192.168.1.20\t11\tAal\tIda\tschwimmen\t6530",
         "B1\t2026-06-13T11:00:00\tfechten\t::1\t5\tAal\tIda\tBär\tJan\t1\tdoppel".encode()]
with open(sys.argv[1], "wb") as f:
    for body in lines:
        f.write(body + b"\t*%08x\n" % zlib.crc32(body))
    f.write(b"E1\tkaputt")
SEED
"$build/fuzz/inbox_fuzz" -runs=50000 -max_len=4000 -print_final_stats=0 \
  -artifact_prefix="$build/fuzz/artifacts/" "$inbox_corpus" "$inbox_seeds"
