#!/usr/bin/env bash
# The files that introduce gjj to the desktop: each passes its own validator, and they agree with
# each other (file type, desktop id, version) and with the icon theme's sizes.
#   desktop_files_test.sh SOURCE_DIR METAINFO VERSION
set -euo pipefail
src=$1
metainfo=$2
version=$3
desktop=$src/app/gjj.desktop
mime_xml=$src/app/gjj-mime.xml
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate $metainfo"

# The file type installs into a MIME database and claims *.gjjplan as a kind of JSON.
mkdir -p "$tmp/mime/packages"
cp "$mime_xml" "$tmp/mime/packages/gjj.xml"
XDG_DATA_DIRS=$tmp update-mime-database "$tmp/mime" || fail "update-mime-database refused $mime_xml"
grep -qx 'application/x-gjj-plan+json:\*\.gjjplan' <(cut -d: -f2- "$tmp/mime/globs2") ||
  fail "no *.gjjplan glob in the MIME database"
grep -qx 'application/x-gjj-plan+json application/json' "$tmp/mime/subclasses" ||
  fail "plan files are not a sub-class of application/json"

type=application/x-gjj-plan+json
grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not open $type"
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata does not provide $type"
grep -q '<launchable type="desktop-id">gjj.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not launch gjj.desktop"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metadata has no release $version (add it to app/gjj.metainfo.xml.in)"

# Each icon has the size of its folder, and the SVG renders.
for png in "$src"/assets/icons/hicolor/*/apps/gjj.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [[ $(identify -format '%wx%h' "$png") == "$size" ]] || fail "$png is not $size"
done
rsvg-convert -w 64 -h 64 "$src/assets/icons/hicolor/scalable/apps/gjj.svg" -o "$tmp/svg.png" ||
  fail "the scalable icon does not render"

((failures == 0)) || exit 1
echo "desktop files: valid and consistent"
