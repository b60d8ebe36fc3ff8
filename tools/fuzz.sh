#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for SECONDS (default 10) from the
# committed seed corpus (fuzz/corpus/<target without fuzz_>/). New inputs go to a scratch folder, never into the
# tree. A crash, leak or sanitizer report fails the script and leaves the
# reproducer in build-fuzz/artifacts/.
#
#   tools/fuzz.sh 10        what CI runs
#   tools/fuzz.sh 600       a longer run by hand
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
targets=(fuzz_playlist fuzz_ts fuzz_adts fuzz_http_header fuzz_decoders fuzz_catalog fuzz_settings)

source tools/configure.sh
CC=clang-14 CXX=clang++-14 configure build-fuzz -DKORVANE_FUZZ=ON -DKORVANE_UI=OFF -DKORVANE_TESTS=OFF \
  -DKORVANE_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo "${line_tables[@]}"
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/artifacts
# The decoders log their first sound; point the log at a folder that does not
# exist so that nothing is written.
export LOCALAPPDATA="$scratch/no-such-folder"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  mkdir -p "$scratch/$name"
  extra=()
  case "$name" in
    catalog | settings) dict=fuzz/json.dict ;;
    *) dict="fuzz/$name.dict" ;;
  esac
  [ -f "$dict" ] && extra+=("-dict=$dict")
  echo "-- $target for ${seconds}s"
  log="build-fuzz/artifacts/$target.log"
  status=0
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" "${extra[@]}" \
    "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$log" >&2
    echo "$target failed (exit $status); reproducer and log in build-fuzz/artifacts/" >&2
    exit "$status"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  # The coverage reached: code edges (cov) and features (ft) at the end.
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
done
