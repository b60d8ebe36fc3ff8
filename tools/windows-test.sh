#!/usr/bin/env bash
# Builds the Windows package (tools/windows-package.sh, with the cached
# Windows SDK) and runs it under Wine on a private X server:
# tests/windows/wine_package_test.py says what is checked. The Linux build's
# korvane renders the reference the window is compared with.
#
#   tools/windows-test.sh [--vendor DIR] [LINUX-BUILD-DIR]     default build
#
# KORVANE_WINE_ARTIFACTS=DIR keeps the screenshots there.
set -euo pipefail
cd "$(dirname "$0")/.."
package_args=()
linux_build=build
while [ $# -gt 0 ]; do
  case "$1" in
  --vendor) package_args+=(--vendor "$2"); shift 2 ;;
  *) linux_build="$1"; shift ;;
  esac
done
started=$(date +%s)

for tool in /usr/lib/wine/wine64 /usr/lib/wine/wineserver64 Xvfb xdotool ffmpeg python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "Error: $tool is missing; run tools/install-deps.sh --test." >&2; exit 1; }
done
[ -x "$linux_build/korvane" ] || { echo "Error: $linux_build/korvane is missing: build the Linux program first." >&2; exit 1; }

echo "== Windows package"
zip=$(bash tools/windows-package.sh "${package_args[@]}" build-windows-app | tail -n 1)
echo "   $zip ($(du -k "$zip" | cut -f1) KiB) after $(($(date +%s) - started)) s"

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/korvane-package.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked"
folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)

echo "== Windows package under Wine"
# The whole run is bounded: a Wine that hangs ends as a failure with its name.
timeout --kill-after=30 1200 python3 tests/windows/wine_package_test.py "$folder" \
  build-windows-app/korvane_play.exe "$linux_build/korvane" || {
  status=$?
  [ "$status" -ge 124 ] && echo "Error: the run under Wine did not end within 20 minutes." >&2
  exit "$status"
}
echo "== Windows package: done in $(($(date +%s) - started)) s"
