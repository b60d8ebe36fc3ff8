#!/usr/bin/env bash
# Builds the Windows x86-64 package: installs the Debian packages it needs
# when missing (tools/install-deps.sh --windows), cross-compiles the program
# against the Windows SDK (tools/windows-sdk.sh, made first when it is not
# cached and tools/windows-sdk-prebuilt.sh has no prebuilt one) and packs what a Windows user unpacks and runs into
# BUILD-DIR/korvane-VERSION-windows-x86_64.zip:
#
#   korvane.exe, qt.conf          the program; qt.conf points Qt at the folders below
#   korvane-engine.dll            the playback engine, opened by the program
#   *.dll                         every DLL these and the plugins import (Qt,
#                                 FFmpeg, SDL2, libcurl, ICU, MinGW's runtime)
#   plugins/platforms/qwindows.dll
#   qml/QtQml, qml/QtQuick        the QML modules the window imports and theirs
#   licenses/                     the licence texts of all of the above and of
#                                 the fonts compiled into korvane.exe
#
#   tools/windows-package.sh [--vendor DIR] [--jobs N] [BUILD-DIR]   default build-windows-app
#
# Prints the zip's path as its last line. korvane_play.exe (a developer tool,
# not packed) is built in BUILD-DIR/tools.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/configure.sh

sdk_args=()
jobs="${KORVANE_JOBS:-$(nproc)}"
build=build-windows-app
while [ $# -gt 0 ]; do
  case "$1" in
  --vendor) sdk_args+=(--vendor "$2"); shift 2 ;;
  --jobs) jobs="$2"; shift 2 ;;
  -*) echo "usage: tools/windows-package.sh [--vendor DIR] [--jobs N] [BUILD-DIR]" >&2; exit 2 ;;
  *) build="$1"; shift ;;
  esac
done

bash tools/install-deps.sh --windows >&2
# A prebuilt SDK for the same key (../shared/windows-sdk) saves its build.
bash tools/windows-sdk-prebuilt.sh "${sdk_args[@]}"
sdk=$(KORVANE_SDK_JOBS="${KORVANE_SDK_JOBS:-$jobs}" bash tools/windows-sdk.sh "${sdk_args[@]}" | tail -n 1)
[ -f "$sdk/share/korvane-sdk/complete" ] || { echo "Error: no Windows SDK." >&2; exit 1; }

echo "== Windows program: cross-build against $sdk" >&2
configure "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows-sdk.cmake" -DKORVANE_WINDOWS_SDK="$sdk" \
  -DKORVANE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs" --target korvane korvane_engine_module korvane_play >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="korvane-$version-windows-x86_64"
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/plugins/platforms" "$stage/licenses"

# The engine is a module the program opens beside itself on first use, not
# one of its imports.
cp "$build/korvane.exe" "$build/korvane-engine.dll" "$stage/"
cp "$sdk/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
# The QML modules: QtQuick (with QtQuick.Window and QtQuick.Layouts, which
# the window imports) and QtQml (which QtQuick imports), without the type
# descriptions only tools read.
for module in QtQml QtQuick; do
  (cd "$sdk/qml" && find "$module" -type f \( -name qmldir -o -name '*.dll' \)) | while read -r f; do
    mkdir -p "$stage/qml/$(dirname "$f")"
    cp "$sdk/qml/$f" "$stage/qml/$f"
  done
done
cat >"$stage/qt.conf" <<'EOF'
[Paths]
Prefix = .
Plugins = plugins
QmlImports = qml
EOF

# The DLLs every packed program and plugin imports, found in the build, the
# SDK and MinGW's runtime; the rest are Windows' own.
runtime_dirs=("$build" "$sdk/bin" "$sdk/lib"
  "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
  /usr/x86_64-w64-mingw32/lib)
find_dll() {
  local d
  for d in "${runtime_dirs[@]}"; do
    find "$d" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null
  done | head -n 1
}
declare -A seen=()
system=()
queue=()
while IFS= read -r f; do queue+=("$f"); done < <(find "$stage" -iname '*.exe' -o -iname '*.dll')
while [ ${#queue[@]} -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ { print $3 }'); do
    lower="${dll,,}"
    [ -n "${seen[$lower]:-}" ] && continue
    seen[$lower]=1
    found=$(find_dll "$dll")
    if [ -n "$found" ]; then
      cp "$found" "$stage/"
      queue+=("$stage/$(basename "$found")")
    else
      system+=("$dll")
    fi
  done
done
echo "   from Windows itself: ${system[*]}" >&2

find "$stage" \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

cp -r "$sdk/share/korvane-sdk/licenses/." "$stage/licenses/"
cp ui/fonts/JetBrainsMono-OFL.txt ui/fonts/InstrumentSerif-OFL.txt "$stage/licenses/"
# MinGW's runtime: libstdc++ and libgcc (GCC's runtime exception), winpthreads.
for doc in gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev; do
  [ -f "/usr/share/doc/$doc/copyright" ] ||
    { echo "Error: /usr/share/doc/$doc/copyright is missing; apt-get install --reinstall $doc brings it back." >&2; exit 1; }
  cp "/usr/share/doc/$doc/copyright" "$stage/licenses/$doc.copyright"
done

zip="$build/$name.zip"
rm -f "$zip"
python3 - "$build/package" "$name" "$zip" <<'EOF'
import os, sys, zipfile
root, name, out = sys.argv[1:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for folder, dirs, files in os.walk(os.path.join(root, name)):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(folder, f)
            z.write(path, os.path.relpath(path, root))
EOF
echo "   $zip: $(du -k "$zip" | cut -f1) KiB, unpacked $(du -sk "$stage" | cut -f1) KiB" >&2
echo "$zip"
