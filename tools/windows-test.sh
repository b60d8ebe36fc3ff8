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

for tool in /usr/lib/wine/wine64 /usr/lib/wine/wineserver64 Xvfb xdotool ffmpeg python3 localedef; do
  command -v "$tool" >/dev/null 2>&1 || { echo "Error: $tool is missing; run tools/install-deps.sh --test." >&2; exit 1; }
done
[ -x "$linux_build/korvane" ] || { echo "Error: $linux_build/korvane is missing: build the Linux program first." >&2; exit 1; }

echo "== Windows package"
zip=$(bash tools/windows-package.sh "${package_args[@]}" build-windows-app | tail -n 1)
echo "   $zip ($(du -k "$zip" | cut -f1) KiB) after $(($(date +%s) - started)) s"

# Wine runs as a Chinese Windows: the Chinese locale, made here so that the
# system's own locales are left alone.
locale_dir="$PWD/build-windows-app/locale"
if [ ! -f "$locale_dir/zh_CN.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$locale_dir"
  localedef -i zh_CN -f UTF-8 "$locale_dir/zh_CN.UTF-8" 2>/dev/null ||
    { [ -f "$locale_dir/zh_CN.UTF-8/LC_CTYPE" ] || { echo "Error: localedef could not make zh_CN.UTF-8." >&2; exit 1; }; }
fi
export LOCPATH="$locale_dir"

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/korvane-package.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked"
folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)

echo "== Windows package under Wine"
# The whole run is bounded: a Wine that hangs ends as a failure with its name.
timeout --kill-after=30 1200 python3 tests/windows/wine_package_test.py "$folder" \
  build-windows-app/tools/korvane_play.exe "$linux_build/korvane" || {
  status=$?
  [ "$status" -ge 124 ] && echo "Error: the run under Wine did not end within 20 minutes." >&2
  exit "$status"
}
echo "== Windows package: done in $(($(date +%s) - started)) s"
