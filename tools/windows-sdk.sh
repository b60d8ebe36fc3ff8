#!/usr/bin/env bash
# Makes the Windows x86-64 SDK the program is cross-built against: Qt 6.4.2
# (only the modules the program uses: Core, Gui, Network, Qml, QmlModels,
# QmlWorkerScript, Quick, QuickLayouts, QtQuick.Window, the windows platform
# plugin), FFmpeg 5.1 (the demuxers and decoders the engine uses), SDL2 (its
# audio), libcurl (HTTP and HTTPS through Schannel, so Windows' own
# certificate store) and ICU's common library, all as DLLs, built with
# Debian's MinGW-w64 from Debian 12's source packages. zlib and zstd are
# built as static libraries inside them.
#
#   tools/windows-sdk.sh [--vendor DIR] [--jobs N]
#
# Prints the SDK's prefix as its last line. The prefix is
# $KORVANE_WINDOWS_SDK_CACHE/<key> (default /var/cache/korvane-windows-sdk),
# the key a hash of this script's text (which names every source version and
# configure line) and of the vendored sources' checksums. A complete prefix
# is reused as it is; it counts as complete only once its stamp is written,
# after the last install, so an interrupted build is started again from
# scratch. Downloaded sources are kept in the cache folder too.
#
# Debian's archive may not serve a source (qt6-declarative's answers 404 on
# some mirrors): the same upstream version is then taken from the folder given
# with --vendor (default: ../shared/vendor beside the clone), checked against
# its SHA256SUMS.
#
# Needs root the first time to add the deb-src entry apt needs; Debian's Qt
# 6.4.2 host tools (moc, rcc, qmlcachegen, qsb...) and MinGW-w64 come from
# tools/install-deps.sh --test.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

vendor="$repo/../shared/vendor"
jobs="${KORVANE_SDK_JOBS:-$(nproc)}"
while [ $# -gt 0 ]; do
  case "$1" in
  --vendor) vendor="$2"; shift 2 ;;
  --jobs) jobs="$2"; shift 2 ;;
  *) echo "usage: tools/windows-sdk.sh [--vendor DIR] [--jobs N]" >&2; exit 2 ;;
  esac
done
cache="${KORVANE_WINDOWS_SDK_CACHE:-/var/cache/korvane-windows-sdk}"

# The source packages, by the exact versions taken.
debian_sources=(
  qt6-base=6.4.2+dfsg-10
  ffmpeg=7:5.1.9-0+deb12u1
  libsdl2=2.26.5+dfsg-1
  curl=7.88.1-10+deb12u15
  icu=72.1-3+deb12u1
  zlib=1:1.2.13.dfsg-1
  libzstd=1.5.4+dfsg2-5
)
declarative_debian=qt6-declarative=6.4.2+dfsg-1
declarative_vendor=qtdeclarative-everywhere-src-6.4.2.tar.xz

log() { echo "$*" >&2; }
fail() { echo "Error: $*" >&2; exit 1; }

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres \
  cmake ninja make pkg-config dpkg-source apt-get sha256sum flock /usr/lib/qt6/libexec/moc \
  /usr/lib/qt6/libexec/qmlcachegen /usr/lib/qt6/bin/qsb; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; run tools/install-deps.sh --test."
done

vendor_sum() {
  [ -f "$vendor/SHA256SUMS" ] || return 0
  awk -v f="$declarative_vendor" '$2 == f { print $1 }' "$vendor/SHA256SUMS"
}
key=$( { cat "$repo/tools/windows-sdk.sh"; vendor_sum; } | sha256sum | cut -c1-16)
prefix="$cache/$key"
stamp="$prefix/share/korvane-sdk/complete"

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$stamp" ]; then
  log "Windows SDK $key: cached in $prefix"
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
log "== Windows SDK $key: building into $prefix with $jobs jobs"
rm -rf "$prefix"
work="$cache/$key.work"
rm -rf "$work"
mkdir -p "$prefix/share/korvane-sdk" "$work/src" "$work/build"
times="$work/times"
: >"$times"
step_started=0
step() {
  local now
  now=$(date +%s)
  if [ "$step_started" != 0 ]; then
    echo "$step_name $((now - step_started)) s" >>"$times"
  fi
  step_name="$1"
  step_started=$now
  [ "$1" = done ] || log "== Windows SDK: $1"
}

# --- sources -----------------------------------------------------------------
sources="$cache/sources"
mkdir -p "$sources"

# apt needs deb-src lines for the suites the machine already uses.
add_deb_src() {
  local list=/etc/apt/sources.list.d/korvane-deb-src.sources
  [ -f "$list" ] && return 0
  [ "$(id -u)" -eq 0 ] || fail "apt has no deb-src entry for Debian's sources; run this once as root to add one."
  local f tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each deb822 stanza of type deb, copied as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && /debian/ {
      gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$f" >>"$tmp.list"
  done
  if [ -s "$tmp.list" ]; then
    mv "$tmp.list" /etc/apt/sources.list.d/korvane-deb-src.list
  fi
  rm -f "$tmp.list"
  mv "$tmp" "$list"
  chmod 644 "$list" /etc/apt/sources.list.d/korvane-deb-src.list 2>/dev/null || true
  apt-get update -qq >&2
}

# fetch NAME=VERSION: the source package's files into $sources (kept there),
# unpacked with Debian's patches into $work/src/NAME.
fetch() {
  local name="${1%%=*}" version="${1#*=}"
  local plain="${version#*:}"
  local dsc="$sources/${name}_${plain}.dsc"
  if [ ! -f "$dsc" ]; then
    add_deb_src
    (cd "$sources" && apt-get source -qq --download-only "$1" >&2) || return 1
  fi
  rm -rf "$work/src/$name"
  dpkg-source --no-check -x "$dsc" "$work/src/$name" >/dev/null
}

step sources
for s in "${debian_sources[@]}"; do
  fetch "$s" || fail "apt-get source $s failed."
done
if ! fetch "$declarative_debian" 2>/dev/null; then
  want=$(vendor_sum)
  [ -n "$want" ] || fail "Debian's $declarative_debian cannot be had and $vendor/SHA256SUMS does not list $declarative_vendor."
  [ -f "$vendor/$declarative_vendor" ] || fail "Debian's $declarative_debian cannot be had and $vendor/$declarative_vendor is missing."
  log "   $declarative_debian cannot be had from apt: taking $vendor/$declarative_vendor"
  have=$(sha256sum "$vendor/$declarative_vendor" | awk '{ print $1 }')
  [ "$have" = "$want" ] || fail "$vendor/$declarative_vendor: SHA-256 $have, SHA256SUMS says $want."
  rm -rf "$work/src/qt6-declarative"
  mkdir -p "$work/src/qt6-declarative"
  tar -xJf "$vendor/$declarative_vendor" -C "$work/src/qt6-declarative" --strip-components=1
fi

# The licence texts the package ships: each source's own and Debian's
# copyright file (which also covers the code Qt bundles: FreeType, HarfBuzz,
# PCRE2, libpng and the rest).
licenses="$prefix/share/korvane-sdk/licenses"
mkdir -p "$licenses"
for name in qt6-base ffmpeg libsdl2 curl icu zlib libzstd; do
  cp "$work/src/$name/debian/copyright" "$licenses/$name.copyright"
done
cp -r "$work/src/qt6-base/LICENSES" "$licenses/qtbase"
cp -r "$work/src/qt6-declarative/LICENSES" "$licenses/qtdeclarative"
cp "$work/src/ffmpeg/COPYING.LGPLv2.1" "$licenses/ffmpeg.COPYING.LGPLv2.1"
cp "$work/src/ffmpeg/LICENSE.md" "$licenses/ffmpeg.LICENSE.md"
cp "$work/src/libsdl2/LICENSE.txt" "$licenses/libsdl2.LICENSE.txt"
cp "$work/src/curl/COPYING" "$licenses/curl.COPYING"
cp "$work/src/icu/LICENSE" "$licenses/icu.LICENSE"
cp "$work/src/zlib/LICENSE" "$licenses/zlib.LICENSE"
cp "$work/src/libzstd/LICENSE" "$licenses/libzstd.LICENSE"

# Debian makes Qt take the shared zstd; the SDK links zstd into Qt6Core.
patch -d "$work/src/qt6-base" -R -p1 -s <"$work/src/qt6-base/debian/patches/force_shared_libzstd.patch"

# --- the cross toolchain, kept in the prefix (Qt's own toolchain file loads it)
tooldir="$prefix/share/korvane-sdk"
cat >"$tooldir/x86_64-w64-mingw32-pkg-config" <<EOF
#!/bin/sh
# pkg-config for the Windows SDK: its own .pc files only.
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= exec pkg-config "\$@"
EOF
chmod +x "$tooldir/x86_64-w64-mingw32-pkg-config"
cat >"$tooldir/toolchain.cmake" <<EOF
# MinGW-w64 (POSIX threads) for the Windows SDK in $prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH "$prefix" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE "$tooldir/x86_64-w64-mingw32-pkg-config" CACHE FILEPATH "")
EOF
toolchain="$tooldir/toolchain.cmake"
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")
src="$work/src"
build="$work/build"

# --- zlib and zstd: static, linked into the DLLs that use them -------------
step zlib
cmake -S "$src/zlib" -B "$build/zlib" "${cross[@]}" >/dev/null
cmake --build "$build/zlib" -j"$jobs" --target zlibstatic >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$src/zlib/zlib.h" "$build/zlib/zconf.h" "$prefix/include/"

step zstd
cmake -S "$src/libzstd/build/cmake" -B "$build/zstd" "${cross[@]}" -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON \
  -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_CONTRIB=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF \
  -DZSTD_LEGACY_SUPPORT=OFF >/dev/null
cmake --build "$build/zstd" -j"$jobs" >/dev/null
cmake --install "$build/zstd" >/dev/null

# --- ICU: its common library (case mapping needs no data files) -------------
# A cross build of ICU wants a configured host tree beside it; building only
# the common library and the stub data needs none of the host's tools.
step icu
mkdir -p "$build/icu-host" "$build/icu/lib" "$build/icu/bin"
icu_off=(--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex)
(cd "$build/icu-host" && "$src/icu/source/configure" "${icu_off[@]}" >/dev/null && make config/icucross.mk config/icucross.inc >/dev/null)
(cd "$build/icu" && "$src/icu/source/configure" --host=x86_64-w64-mingw32 --with-cross-build="$build/icu-host" \
  --prefix="$prefix" --enable-shared --disable-static --disable-tools "${icu_off[@]}" --with-data-packaging=library \
  CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix >/dev/null &&
  make -j"$jobs" -C stubdata >/dev/null && make -j"$jobs" -C common >/dev/null &&
  make -C stubdata install >/dev/null && make -C common install >/dev/null)

# --- FFmpeg: what the engine's formats need ----------------------------------
step ffmpeg
mkdir -p "$build/ffmpeg"
(cd "$build/ffmpeg" && "$src/ffmpeg/configure" --prefix="$prefix" \
  --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=x86_64-w64-mingw32- \
  --cc=x86_64-w64-mingw32-gcc-posix --cxx=x86_64-w64-mingw32-g++-posix \
  --pkg-config="$tooldir/x86_64-w64-mingw32-pkg-config" \
  --enable-shared --disable-static --disable-programs --disable-doc --disable-debug \
  --disable-autodetect --enable-w32threads --enable-zlib --disable-network \
  --disable-everything --disable-avdevice --disable-avfilter --disable-swscale --disable-swresample --disable-postproc \
  --enable-demuxer=mp3,aac,ogg,mov \
  --enable-decoder=mp1,mp1float,mp2,mp2float,mp3,mp3float,aac,aac_latm,vorbis \
  --enable-parser=aac,aac_latm,mpegaudio,vorbis \
  --extra-cflags="-I$prefix/include" --extra-ldflags="-L$prefix/lib" >/dev/null &&
  make -j"$jobs" >/dev/null && make install >/dev/null)

# --- SDL2: audio (its video subsystem stays on: the audio code needs it) ----
step sdl2
cmake -S "$src/libsdl2" -B "$build/sdl2" "${cross[@]}" \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_VIDEO=ON -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF >/dev/null
cmake --build "$build/sdl2" -j"$jobs" >/dev/null
cmake --install "$build/sdl2" >/dev/null

# --- libcurl: HTTP and HTTPS only, Windows' TLS and certificate store --------
step curl
cmake -S "$src/curl" -B "$build/curl" "${cross[@]}" \
  -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
  -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DENABLE_UNIX_SOCKETS=OFF \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none >/dev/null
cmake --build "$build/curl" -j"$jobs" >/dev/null
cmake --install "$build/curl" >/dev/null

# --- Qt: qtbase with Debian's Qt 6.4.2 as the host tools ---------------------
step qtbase
cmake -S "$src/qt6-base" -B "$build/qtbase" "${cross[@]}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_widgets=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
  -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_icu=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_zstd=ON -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF >"$build/qtbase.configure.log"
cmake --build "$build/qtbase" -j"$jobs" >"$build/qtbase.build.log" || { tail -40 "$build/qtbase.build.log" >&2; exit 1; }
cmake --install "$build/qtbase" >/dev/null

# --- Qt: qtdeclarative, only the QML modules the program imports ------------
# (QtQml with its Models and WorkerScript, QtQuick, QtQuick.Window,
# QtQuick.Layouts); its build tools are the host's.
step qtdeclarative
qml_dirs=(src/qmlintegration src/qml src/qmlmodels src/qmlworkerscript src/quick src/quicklayouts)
cmake -S "$src/qt6-declarative" -B "$build/qtdeclarative" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_quick_particles=OFF -DFEATURE_qml_debug=OFF -DFEATURE_quick_designer=OFF \
  -DFEATURE_quickcontrols2_fusion=OFF -DFEATURE_quickcontrols2_imagine=OFF \
  -DFEATURE_quickcontrols2_material=OFF -DFEATURE_quickcontrols2_universal=OFF \
  -DFEATURE_quickcontrols2_windows=OFF -DFEATURE_quickcontrols2_macos=OFF -DFEATURE_quickcontrols2_ios=OFF \
  >"$build/qtdeclarative.configure.log"
targets=()
for d in "${qml_dirs[@]}"; do targets+=("$d/all"); done
cmake --build "$build/qtdeclarative" -j"$jobs" --target "${targets[@]}" >"$build/qtdeclarative.build.log" ||
  { tail -40 "$build/qtdeclarative.build.log" >&2; exit 1; }
for d in "${qml_dirs[@]}"; do
  cmake --install "$build/qtdeclarative/$d" >/dev/null
done
[ -f "$prefix/qml/QtQuick/Window/qmldir" ] && [ -f "$prefix/qml/QtQuick/Layouts/qmldir" ] ||
  fail "qtdeclarative's install left out QtQuick.Window or QtQuick.Layouts."

# --- done: the stamp goes last ------------------------------------------------
step done
{
  echo "key $key"
  echo "jobs $jobs"
  echo "sources ${debian_sources[*]}"
  cat "$times"
  echo "total $(($(date +%s) - started)) s"
} >"$tooldir/build-info.txt"
cat "$tooldir/build-info.txt" >&2
rm -rf "$work"
touch "$stamp.part" && mv "$stamp.part" "$stamp"
echo "$prefix"
