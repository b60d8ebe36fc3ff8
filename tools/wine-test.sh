#!/usr/bin/env bash
# Cross-compiles the Windows layer (the base and the core's data and platform
# layers, without Qt) with MinGW-w64 and runs its tests under Wine: the data
# folder, the log, the fatal-error hook, the settings file's replace, the
# start-with-Windows value through Wine's own reg.exe, and the program path.
# The core's tests run a second time under a Chinese locale.
#
#   tools/wine-test.sh [BUILD-DIR]     default build-windows
#
# Every run gets one fresh Wine prefix, made once and removed at the end; no
# display is needed. Every Windows program starts through tools/wine-run.sh,
# and Wine's error messages are kept (WINEDEBUG=fixme-all): a test that fails
# shows them beside the exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/configure.sh
build="${1:-build-windows}"
jobs="${KORVANE_JOBS:-$(nproc)}"
started=$(date +%s)

loader=/usr/lib/wine/wine64  # Debian 12's wine64 keeps it off PATH
for tool in x86_64-w64-mingw32-g++-posix "$loader" /usr/lib/wine/wineserver64 localedef setarch; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "Error: $tool is missing; run tools/install-deps.sh --test." >&2
    exit 1
  fi
done

# The Chinese locale the second run asks Wine for, made here so that the
# system's own locales are left alone.
mkdir -p "$build/locale"
if [ ! -f "$build/locale/zh_CN.UTF-8/LC_CTYPE" ]; then
  localedef -i zh_CN -f UTF-8 "$build/locale/zh_CN.UTF-8" 2>/dev/null ||
    { [ -f "$build/locale/zh_CN.UTF-8/LC_CTYPE" ] || { echo "Error: localedef could not make zh_CN.UTF-8." >&2; exit 1; }; }
fi

echo "== Windows layer: cross-build"
configure "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DKORVANE_QT=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${line_tables[@]}" -DKORVANE_TEST_LOCALE_DIR="$(cd "$build/locale" && pwd)"
cmake --build "$build" -j"$jobs"

echo "== Windows layer: tests under Wine"
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/korvane-wine.XXXXXX")
export WINEPREFIX
export WINELOADER="$loader"
export WINEDEBUG=fixme-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One server for the whole run instead of one per test program.
/usr/lib/wine/wineserver64 -p
# The prefix is made by the first program's start, which runs Wine's own
# wineboot --init and waits for it. Running wineboot -i as that first program
# would boot the prefix a second time, with a second service manager whose
# services go on starting and stopping for a minute while the tests run.
boot_log="$WINEPREFIX.boot.log"
booted=$(date +%s)
if ! timeout --kill-after=10 240 tools/wine-run.sh cmd /c exit >"$boot_log" 2>&1; then
  echo "Error: the Wine prefix could not be made within 240 s; Wine said:" >&2
  cat "$boot_log" >&2
  rm -f "$boot_log"
  exit 1
fi
rm -f "$boot_log"
echo "   Wine prefix made in $(($(date +%s) - booted)) s"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300
echo "== Windows layer: done in $(($(date +%s) - started)) s"
