#!/usr/bin/env bash
# Configures (once) and builds the player into build/ (build/korvane).
# A tree that is configured already is only brought up to date: the build
# itself re-runs CMake when a CMakeLists.txt has changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/configure.sh
[ -f build/CMakeCache.txt ] || configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
