#!/usr/bin/env bash
# Makes the FFmpeg the Linux build links: FFmpeg 5.1 from Debian 12's source
# package with only the demuxers, decoders and parsers the engine plays
# (the same set as the Windows SDK's), as position-independent static
# libraries. Debian's own shared FFmpeg links some seventy further libraries
# (video codecs, network protocols, subtitles) that a process must load and
# map before it starts; these link none but zlib.
#
#   tools/linux-ffmpeg.sh [--jobs N]
#
# Prints the prefix as its last line: $KORVANE_FFMPEG_CACHE/<key> (default
# /var/cache/korvane-ffmpeg for root, ~/.cache/korvane-ffmpeg otherwise), the
# key a hash of this script's text (which names the source version and the
# configure line) and of the compiler's version. A complete prefix is reused
# as it is; it counts as complete only once its stamp is written, after the
# install, so an interrupted build starts again from scratch. The downloaded
# source package is kept in the cache folder too.
#
# apt-get source needs a deb-src entry: tools/install-deps.sh adds one.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

jobs="${KORVANE_JOBS:-$(nproc)}"
while [ $# -gt 0 ]; do
  case "$1" in
  --jobs) jobs="$2"; shift 2 ;;
  *) echo "usage: tools/linux-ffmpeg.sh [--jobs N]" >&2; exit 2 ;;
  esac
done
if [ -n "${KORVANE_FFMPEG_CACHE:-}" ]; then
  cache="$KORVANE_FFMPEG_CACHE"
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/korvane-ffmpeg
else
  cache="${XDG_CACHE_HOME:-$HOME/.cache}/korvane-ffmpeg"
fi

source_package=ffmpeg=7:5.1.9-0+deb12u1

log() { echo "$*" >&2; }
fail() { echo "Error: $*" >&2; exit 1; }

cc=gcc
for tool in "$cc" make nasm pkg-config dpkg-source apt-get sha256sum flock; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; run tools/install-deps.sh."
done

key=$( { cat "$repo/tools/linux-ffmpeg.sh"; "$cc" --version | head -n 1; } | sha256sum | cut -c1-16)
prefix="$cache/$key"
stamp="$prefix/lib/korvane-ffmpeg-complete"

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$stamp" ]; then
  log "FFmpeg $key: cached in $prefix"
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
log "== FFmpeg $key: building into $prefix with $jobs jobs"
rm -rf "$prefix"
work="$cache/$key.work"
rm -rf "$work"
mkdir -p "$work"

sources="$cache/sources"
mkdir -p "$sources"
version="${source_package#*=}"
dsc="$sources/ffmpeg_${version#*:}.dsc"
if [ ! -f "$dsc" ]; then
  (cd "$sources" && apt-get source -qq --download-only "$source_package" >&2) ||
    fail "apt-get source $source_package failed (is there a deb-src entry? tools/install-deps.sh adds one)."
fi
dpkg-source --no-check -x "$dsc" "$work/src" >/dev/null

mkdir -p "$work/build"
(cd "$work/build" && "$work/src/configure" --prefix="$prefix" --cc="$cc" \
  --enable-static --disable-shared --enable-pic --disable-programs --disable-doc --disable-debug \
  --disable-autodetect --enable-pthreads --enable-zlib --disable-network \
  --disable-everything --disable-avdevice --disable-avfilter --disable-swscale --disable-swresample --disable-postproc \
  --enable-demuxer=mp3,aac,ogg,mov \
  --enable-decoder=mp1,mp1float,mp2,mp2float,mp3,mp3float,aac,aac_latm,vorbis \
  --enable-parser=aac,aac_latm,mpegaudio,vorbis >"$work/configure.log" 2>&1) ||
  { tail -20 "$work/configure.log" >&2; fail "FFmpeg's configure failed ($work/configure.log)."; }
make -C "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; fail "FFmpeg's build failed."; }
make -C "$work/build" install >/dev/null

mkdir -p "$prefix/share/licenses"
cp "$work/src/COPYING.LGPLv2.1" "$work/src/LICENSE.md" "$prefix/share/licenses/"
cp "$work/src/debian/copyright" "$prefix/share/licenses/debian.copyright"
rm -rf "$work"
touch "$stamp"
log "== FFmpeg $key: built in $(($(date +%s) - started)) s"
echo "$prefix"
