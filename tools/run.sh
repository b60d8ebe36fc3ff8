#!/usr/bin/env bash
# Installs what is missing, builds the player (only what changed) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
exec ./build/korvane "$@"
