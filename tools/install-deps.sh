#!/usr/bin/env bash
# Installs the Debian packages the player and its tests need; only what is missing.
set -euo pipefail
want=(
  build-essential cmake pkg-config git python3
  qt6-base-dev qt6-declarative-dev qt6-base-dev-tools
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qttest qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qt6-qpa-plugins
  libsdl2-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libgtest-dev googletest
  fonts-wqy-microhei xvfb xauth ffmpeg
)
if [ "${1:-}" = "--test" ]; then
  want+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev xdotool)
fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
