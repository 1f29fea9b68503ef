#!/usr/bin/env bash
# Configures with the default preset (RelWithDebInfo, warnings as errors, Ninja) and builds the
# whole project into ./build (or the folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cmake --preset default -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
