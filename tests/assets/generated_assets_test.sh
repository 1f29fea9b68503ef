#!/usr/bin/env bash
# The committed pictures, icons and resource list are exactly what scripts/gen_assets.py draws: a
# change to the generator without its output, or a picture edited by hand, fails here.
set -euo pipefail
root=$1
python=${2:-/usr/bin/python3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$python" "$root/scripts/gen_assets.py" "$out"
if ! diff -r "$out" "$root/assets" >&2; then
  echo "assets/ differs from what scripts/gen_assets.py draws: run it and commit the result" >&2
  exit 1
fi
echo "assets: $(find "$out" -type f | wc -l) files match the generator"
