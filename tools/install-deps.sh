#!/usr/bin/env bash
# Installs the Debian packages the player and its tests need; only what is
# missing. Needs root, or sudo for a user who may use it.
#
#   tools/install-deps.sh          what building and running the player needs
#   tools/install-deps.sh --test   and what the tests, sanitizers and fuzzers need
#   tools/install-deps.sh --windows    and what the Windows package's build needs
set -euo pipefail
want=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-declarative-dev qt6-base-dev-tools
  qt6-declarative-private-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qttest qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qt6-qpa-plugins
  libsdl2-dev libavformat-dev libavcodec-dev libavutil-dev
  libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libgtest-dev googletest
  fonts-wqy-microhei xvfb xauth ffmpeg openssl
  nasm dpkg-dev xz-utils libssl-dev zlib1g-dev libpulse-dev libasound2-dev
)
if [ "${1:-}" = "--test" ]; then
  want+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev xdotool)
  # The window on the accessibility bus: a session bus, the AT-SPI bus and
  # registry, and the client library a screen reader uses.
  want+=(dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
  # A streaming server for the engine's tests against real server software.
  want+=(icecast2)
  # A real web server for the HLS tests (serving encoder-made HLS behind
  # redirects).
  want+=(lighttpd)
  # The Windows layer's cross-build and its run under Wine (tools/wine-test.sh);
  # locales holds the Chinese locale's sources.
  want+=(wine wine64 locales)
  # xprop reads the icon the window shows under Wine.
  want+=(x11-utils)
fi
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--windows" ]; then
  # The Windows SDK built from Debian's sources (tools/windows-sdk.sh) with
  # MinGW-w64 and Debian's Qt 6.4.2 as its host tools (qsb among them:
  # without it Qt Quick is not built), and the package made from it.
  want+=(g++-mingw-w64-x86-64-posix dpkg-dev patch xz-utils bzip2 nasm qt6-shader-baker qt6-shadertools-dev)
fi

# One query for the whole list: a package that is not installed, or that dpkg
# does not know at all, is missing.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${want[@]}" 2>/dev/null | awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${want[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done
# The build makes its FFmpeg, libcurl and SDL2 from Debian's source packages
# (tools/linux-libs.sh), which apt fetches only with deb-src lines for the
# suites the machine already uses.
deb_src=/etc/apt/sources.list.d/korvane-deb-src.sources
add_src=0
[ -f "$deb_src" ] || add_src=1
[ ${#missing[@]} -eq 0 ] && [ "$add_src" = 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    if [ ${#missing[@]} -gt 0 ]; then
      echo "Error: ${#missing[@]} Debian packages are missing (${missing[*]})." >&2
    else
      echo "Error: apt has no deb-src entry for Debian's source packages ($deb_src)." >&2
    fi
    echo "Setting that up needs root: run this command as root (for example after 'su -'), or install sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi
if [ "$add_src" = 1 ]; then
  echo "Adding deb-src entries for Debian's source packages ($deb_src)"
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
  # A machine may have only one of the two formats; each file is installed
  # owned by root and readable by apt.
  if [ -s "$tmp.list" ]; then
    "${as_root[@]}" install -m 644 "$tmp.list" /etc/apt/sources.list.d/korvane-deb-src.list
  fi
  "${as_root[@]}" install -m 644 "$tmp" "$deb_src"
  rm -f "$tmp" "$tmp.list"
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
