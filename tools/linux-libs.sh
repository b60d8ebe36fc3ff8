#!/usr/bin/env bash
# Makes the media and network libraries the Linux build links, from Debian
# 12's source packages, as position-independent static libraries:
#   - FFmpeg 5.1 with only the demuxers, decoders and parsers the engine plays
#     (the same set as the Windows SDK's);
#   - libcurl for HTTP and HTTPS only (OpenSSL, Debian's certificate store);
#   - SDL2 with its audio only; the sound server's and ALSA's client libraries
#     are opened when audio starts.
# Debian's own shared builds of these link some hundred and twenty further
# libraries (video codecs, network protocols, LDAP and Kerberos, X11 and
# Wayland) that a process must load and map before it starts; these link only
# OpenSSL and zlib.
#
#   tools/linux-libs.sh [--jobs N]
#
# Prints the prefix as its last line: $KORVANE_LINUX_LIBS_CACHE/<key>
# (default /var/cache/korvane-linux-libs for root,
# ~/.cache/korvane-linux-libs otherwise), the key a hash of this script's
# text (which names the source versions and configure lines) and of the
# compiler's version. A complete prefix is reused as it is; it counts as
# complete only once its stamp is written, after the last install, so an
# interrupted build starts again from scratch. The downloaded source packages
# are kept in the cache folder too.
#
# apt-get source needs a deb-src entry: tools/install-deps.sh adds one.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

jobs="${KORVANE_JOBS:-$(nproc)}"
while [ $# -gt 0 ]; do
  case "$1" in
  --jobs) jobs="$2"; shift 2 ;;
  *) echo "usage: tools/linux-libs.sh [--jobs N]" >&2; exit 2 ;;
  esac
done
if [ -n "${KORVANE_LINUX_LIBS_CACHE:-}" ]; then
  cache="$KORVANE_LINUX_LIBS_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/korvane-linux-libs
else
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/korvane-linux-libs"
fi

debian_sources=(
  ffmpeg=7:5.1.9-0+deb12u1
  curl=7.88.1-10+deb12u15
  libsdl2=2.26.5+dfsg-1
)

log() { echo "$*" >&2; }
fail() { echo "Error: $*" >&2; exit 1; }

for tool in gcc make nasm cmake ninja pkg-config dpkg-source apt-get sha256sum flock; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; run tools/install-deps.sh."
done

key=$( { cat "$repo/tools/linux-libs.sh"; gcc --version | head -n 1; } | sha256sum | cut -c1-16)
prefix="$cache/$key"
stamp="$prefix/lib/korvane-linux-libs-complete"

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$stamp" ]; then
  log "Linux libraries $key: cached in $prefix"
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
log "== Linux libraries $key: building into $prefix with $jobs jobs"
rm -rf "$prefix"
work="$cache/$key.work"
rm -rf "$work"
mkdir -p "$work/build" "$prefix/share/licenses"

# fetch NAME=VERSION: the source package's files into $sources (kept there),
# unpacked with Debian's patches into $work/NAME.
sources="$cache/sources"
mkdir -p "$sources"
fetch() {
  local name="${1%%=*}" version="${1#*=}"
  local dsc="$sources/${name}_${version#*:}.dsc"
  if [ ! -f "$dsc" ]; then
    (cd "$sources" && apt-get source -qq --download-only "$1" >&2) ||
      fail "apt-get source $1 failed (is there a deb-src entry? tools/install-deps.sh adds one)."
  fi
  dpkg-source --no-check -x "$dsc" "$work/$name" >/dev/null
  cp "$work/$name/debian/copyright" "$prefix/share/licenses/$name.copyright"
}
for s in "${debian_sources[@]}"; do
  fetch "$s"
done

# run LOG COMMAND...: COMMAND's output into $work/LOG, its tail shown when it fails.
run() {
  local out="$work/$1"
  shift
  "$@" >"$out" 2>&1 || { tail -40 "$out" >&2; fail "$* failed ($out)."; }
}

log "== FFmpeg"
mkdir -p "$work/build/ffmpeg"
(cd "$work/build/ffmpeg" && run ffmpeg.configure.log "$work/ffmpeg/configure" --prefix="$prefix" \
  --enable-static --disable-shared --enable-pic --disable-programs --disable-doc --disable-debug \
  --disable-autodetect --enable-pthreads --enable-zlib --disable-network \
  --disable-everything --disable-avdevice --disable-avfilter --disable-swscale --disable-swresample --disable-postproc \
  --enable-demuxer=mp3,aac,ogg,mov \
  --enable-decoder=mp1,mp1float,mp2,mp2float,mp3,mp3float,aac,aac_latm,vorbis \
  --enable-parser=aac,aac_latm,mpegaudio,vorbis)
run ffmpeg.build.log make -C "$work/build/ffmpeg" -j"$jobs"
run ffmpeg.install.log make -C "$work/build/ffmpeg" install
cp "$work/ffmpeg/COPYING.LGPLv2.1" "$work/ffmpeg/LICENSE.md" "$prefix/share/licenses/"

static=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

log "== libcurl"
run curl.configure.log cmake -S "$work/curl" -B "$work/build/curl" "${static[@]}" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_LTO=OFF \
  -DCURL_USE_OPENSSL=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
  -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_LIBRTMP=OFF -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DENABLE_UNIX_SOCKETS=OFF -DENABLE_THREADED_RESOLVER=ON \
  -DCURL_CA_BUNDLE=/etc/ssl/certs/ca-certificates.crt -DCURL_CA_PATH=/etc/ssl/certs
run curl.build.log cmake --build "$work/build/curl" -j"$jobs"
run curl.install.log cmake --install "$work/build/curl"
cp "$work/curl/COPYING" "$prefix/share/licenses/curl.COPYING"

log "== SDL2"
run sdl2.configure.log cmake -S "$work/libsdl2" -B "$work/build/sdl2" "${static[@]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF \
  -DSDL_AUDIO=ON -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON \
  -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF \
  -DSDL_LIBSAMPLERATE=OFF -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON
run sdl2.build.log cmake --build "$work/build/sdl2" -j"$jobs"
run sdl2.install.log cmake --install "$work/build/sdl2"
# Without the sound server's and ALSA's headers SDL2 leaves those drivers out
# and the player would have only the disk and dummy outputs.
for driver in PULSEAUDIO ALSA; do
  grep -q "^#define SDL_AUDIO_DRIVER_$driver 1" "$prefix/include/SDL2/SDL_config.h" ||
    fail "SDL2 was built without its $driver driver (are libpulse-dev and libasound2-dev installed?)."
done
cp "$work/libsdl2/LICENSE.txt" "$prefix/share/licenses/libsdl2.LICENSE.txt"

rm -rf "$work"
touch "$stamp"
log "== Linux libraries $key: built in $(($(date +%s) - started)) s"
echo "$prefix"
