#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the main
# build (core, engine and QML front end), then the core and engine once under
# AddressSanitizer + UndefinedBehaviorSanitizer and once under ThreadSanitizer,
# then the Windows layer cross-compiled and run under Wine, then the Windows
# package built and run under Wine (tools/windows-test.sh), then the fuzz
# targets for a few seconds each. No display or sound card is
# needed: Qt runs offscreen and SDL on its dummy or disk driver.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage's heading says how long the run has taken so far.
test_started=$(date +%s)
stage() { echo "== [$(($(date +%s) - test_started)) s] $*"; }
stage "packages"
bash tools/install-deps.sh --test
source tools/configure.sh

export QT_QPA_PLATFORM=offscreen
export QT_QUICK_BACKEND=software
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

# The media libraries the Linux trees link (cached; built once here when the
# cache lacks them, else configure would build them).
stage "Linux media libraries"
bash tools/linux-libs.sh >/dev/null

stage "main build"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${line_tables[@]}"
cmake --build build -j"$jobs"
stage "main build: tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

if [ "${KORVANE_SKIP_SANITIZERS:-0}" != 1 ]; then
  stage "address + undefined behaviour sanitizers (core and engine)"
  configure build-asan -DKORVANE_UI=OFF -DKORVANE_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug "${line_tables[@]}"
  cmake --build build-asan -j"$jobs"
  stage "address + undefined behaviour sanitizers: tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

  stage "thread sanitizer (core and engine)"
  configure build-tsan -DKORVANE_UI=OFF -DKORVANE_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug "${line_tables[@]}"
  cmake --build build-tsan -j"$jobs"
  stage "thread sanitizer: tests"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 600
fi

stage "Windows layer under Wine"
KORVANE_JOBS="$jobs" bash tools/wine-test.sh build-windows

# The whole program for Windows: the SDK (cached outside the clone, built
# only when missing, which is correct but slow), the package, and its run
# under Wine. KORVANE_WINDOWS_PACKAGE=0 leaves it out, and says so.
if [ "${KORVANE_WINDOWS_PACKAGE:-1}" != 0 ]; then
  stage "Windows package"
  # Without address randomisation, as tools/wine-run.sh runs Wine for the
  # Windows layer, so that no start of a Wine process is lost to it.
  KORVANE_JOBS="$jobs" setarch "$(uname -m)" -R bash tools/windows-test.sh build
else
  stage "Windows package: not run (KORVANE_WINDOWS_PACKAGE=0)"
fi

if [ -x tools/fuzz.sh ]; then
  stage "fuzz targets"
  bash tools/fuzz.sh 10
fi
stage "done"
