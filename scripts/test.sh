#!/usr/bin/env bash
# Sets up, builds and runs every test. Qt tests run on the offscreen platform: no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
