#!/usr/bin/env bash
# Puts a prebuilt Windows SDK into the SDK's cache when the cache lacks the
# SDK that tools/windows-sdk.sh would make, so that the script finds it
# complete and reuses it instead of building it (an hour and more):
#
#   tools/windows-sdk-prebuilt.sh [--vendor DIR] [--from DIR]
#
# DIR (default ../shared/windows-sdk beside the clone) holds KEY.tar.xz, the
# prefix tools/windows-sdk.sh makes for KEY, made in the default cache folder
# /var/cache/korvane-windows-sdk, and SHA256SUMS with its SHA-256. KEY is
# computed as tools/windows-sdk.sh computes it (a hash of that script's text
# and of the vendored qtdeclarative's checksum, --vendor as for that script).
# No prebuilt for KEY, or one whose checksum does not match, leaves the cache
# as it is: tools/windows-sdk.sh then builds the SDK as before.
#
# Unpacked into another cache folder (KORVANE_WINDOWS_SDK_CACHE), the files
# that name the prefix's absolute path (pkg-config files, CMake configs, the
# toolchain file, qmake's .prl and .pri files, curl-config) are rewritten to
# the new prefix. The prefix is unpacked beside its place and renamed into
# it, under the lock tools/windows-sdk.sh takes, so an interrupted unpack
# leaves no half-made prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

vendor="$repo/../shared/vendor"
from="$repo/../shared/windows-sdk"
while [ $# -gt 0 ]; do
  case "$1" in
  --vendor) vendor="$2"; shift 2 ;;
  --from) from="$2"; shift 2 ;;
  *) echo "usage: tools/windows-sdk-prebuilt.sh [--vendor DIR] [--from DIR]" >&2; exit 2 ;;
  esac
done
cache="${KORVANE_WINDOWS_SDK_CACHE:-/var/cache/korvane-windows-sdk}"
made_in=/var/cache/korvane-windows-sdk

log() { echo "$*" >&2; }

# The key, exactly as tools/windows-sdk.sh computes it.
declarative_vendor=qtdeclarative-everywhere-src-6.4.2.tar.xz
vendor_sum() {
  [ -f "$vendor/SHA256SUMS" ] || return 0
  awk -v f="$declarative_vendor" '$2 == f { print $1 }' "$vendor/SHA256SUMS"
}
key=$( { cat "$repo/tools/windows-sdk.sh"; vendor_sum; } | sha256sum | cut -c1-16)
prefix="$cache/$key"
stamp="$prefix/share/korvane-sdk/complete"

[ -f "$stamp" ] && exit 0
archive="$from/$key.tar.xz"
if [ ! -f "$archive" ]; then
  log "   no prebuilt Windows SDK for $key in $from: it is built"
  exit 0
fi
want=$(awk -v f="$key.tar.xz" '$2 == f || $2 == "*" f { print $1 }' "$from/SHA256SUMS" 2>/dev/null || true)
if [ -z "$want" ]; then
  log "   $from/SHA256SUMS does not list $key.tar.xz: the Windows SDK is built"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$key.lock"
flock 9
[ -f "$stamp" ] && exit 0

started=$(date +%s)
# What an interrupted unpack left (nobody else unpacks while the lock is held).
rm -rf "$cache/$key".unpack.*
tmp=$(mktemp -d "$cache/$key.unpack.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# The checksum of the very copy that is unpacked.
cp "$archive" "$tmp/archive.tar.xz"
have=$(sha256sum "$tmp/archive.tar.xz" | awk '{ print $1 }')
if [ "$have" != "$want" ]; then
  log "   $archive: SHA-256 $have, SHA256SUMS says $want: the Windows SDK is built"
  exit 0
fi
mkdir "$tmp/tree"
if ! tar -C "$tmp/tree" --no-same-owner -xJf "$tmp/archive.tar.xz" ||
  [ ! -f "$tmp/tree/$key/share/korvane-sdk/complete" ]; then
  log "   $archive does not unpack into a complete $key: the Windows SDK is built"
  exit 0
fi
rm "$tmp/archive.tar.xz"
unpacked="$tmp/tree/$key"

# The prefix's absolute path where it will live (the cache folder may be
# given relative to the clone, as tools/windows-sdk.sh takes it).
new=$(realpath -m "$prefix")
old="$made_in/$key"
if [ "$new" != "$old" ]; then
  # qmake's qt.conf for the target: the host prefix relative to its folder,
  # the target prefix relative to the host prefix.
  conf="$unpacked/bin/target_qt.conf"
  if [ -f "$conf" ]; then
    host_prefix=$(realpath -m --relative-to="$new/bin" /usr)
    host_data=$(realpath -m --relative-to=/usr "$new")
    HOST_PREFIX="$host_prefix" HOST_DATA="$host_data" perl -pi -e \
      's/^HostPrefix=.*/HostPrefix=$ENV{HOST_PREFIX}/; s/^HostData=.*/HostData=$ENV{HOST_DATA}/' "$conf"
  fi
  # Every other text file naming the old prefix (the binaries' mentions are
  # FFmpeg's configure line and source file names: left as they are).
  grep -rlIZ -- "$old" "$unpacked" | OLD="$old" NEW="$new" xargs -0 -r perl -pi -e 's/\Q$ENV{OLD}\E/$ENV{NEW}/g'
  case "$new" in
  *"$old"*) ;;
  *)
    if grep -rqI -- "$old" "$unpacked"; then
      log "Error: the prebuilt Windows SDK still names $old after the rewrite."
      exit 1
    fi
    ;;
  esac
fi

# Into place in one rename; a prefix without a stamp is an interrupted
# build, which tools/windows-sdk.sh would remove too.
rm -rf "$prefix"
mv "$unpacked" "$prefix"
log "   Windows SDK $key: prebuilt from $archive unpacked into $prefix in $(($(date +%s) - started)) s"
