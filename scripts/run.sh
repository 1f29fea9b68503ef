#!/usr/bin/env bash
# Sets up, builds and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found (DISPLAY/WAYLAND_DISPLAY unset); start it from a desktop session," >&2
  echo "     or under Xvfb: xvfb-run -s '-screen 0 1280x800x24' scripts/run.sh" >&2
  exit 1
fi
exec build/app/gjj
