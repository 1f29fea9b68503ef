#!/usr/bin/env bash
# Builds the Debian package and checks it without installing it: unpacks it into a temporary
# root (dpkg-deb -x), runs the unpacked programs, and runs lintian (errors fail), appstreamcli
# and desktop-file-validate on what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(bash scripts/package.sh out)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
echo "== package $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# What the package promises: the programs (and gjj's update helper), the desktop's view of them,
# the icons, the manuals and Debian's policy files, the modules loaded on demand (HTTP for the
# update helper, the charts and print preview); the rate and quota tables too once the source has
# them.
version=$(dpkg-deb -f "$deb" Version)
modules=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/gjj
module=$modules/gjj_http.so
views_module=$modules/libgjj-deferred.so
expected=(
  usr/bin/gjj usr/bin/gjj-cli usr/bin/gjj-fetch "$module" "$views_module"
  usr/share/applications/gjj.desktop usr/share/mime/packages/gjj.xml
  usr/share/metainfo/com.example.gjj_calc.metainfo.xml
  usr/share/man/man1/gjj.1.gz usr/share/man/man1/gjj-cli.1.gz
  usr/share/doc/gjj/copyright usr/share/doc/gjj/changelog.Debian.gz
  usr/share/icons/hicolor/scalable/apps/gjj.svg
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/gjj.png")
done
[[ -f data/rates.json ]] && expected+=(usr/share/gjj/rates.json)
[[ -f data/quota.json ]] && expected+=(usr/share/gjj/quota.json)
for path in "${expected[@]}"; do
  [[ -f $root/$path ]] || fail "the package lacks /$path"
done
for program in usr/bin/gjj usr/bin/gjj-cli usr/bin/gjj-fetch "$module" "$views_module"; do
  file -b "$root/$program" | grep -q ', stripped' || fail "/$program is not stripped"
done
! ldd "$root/$module" | grep -q 'not found' ||
  fail "the HTTP module needs a library the package does not depend on"
depends=$(dpkg-deb -f "$deb" Depends)
# libcurl4, Qt Charts and Print Support come in through the modules: dpkg-shlibdeps must have
# read them.
for dep in fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core libqt6widgets6 libcurl4 \
  libqt6charts6 libqt6printsupport6 libc6; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep"
done
changelog_version=$(zcat "$root/usr/share/doc/gjj/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)
[[ $changelog_version == "$version" ]] ||
  fail "the changelog's latest entry is $changelog_version, the package $version"

# The unpacked programs: the README's example, and the answers that need no display.
example=$("$root/usr/bin/gjj-cli" --amount 100 --months 240 --rate 5.15) ||
  fail "the unpacked gjj-cli failed on the README's example"
grep -q '6682\.70' <<<"$example" || fail "the unpacked gjj-cli did not show 6682.70"
# An LPR part needs the rate table: the one in the package, beside the unpacked program.
plan='{"format": "gjj-plan", "version": 1, "start": "2024-03-15", "parts": [{"kind": "commercial",
  "amount": "1000000", "months": 240, "method": "installment",
  "rate": {"lpr": "5y", "spread_bp": -30, "reprice": "january"}}]}'
if [[ -f $root/usr/share/gjj/rates.json ]]; then
  XDG_DATA_HOME="$root/none" "$root/usr/bin/gjj-cli" plan - --no-rows <<<"$plan" >/dev/null ||
    fail "the unpacked gjj-cli plan could not use the packaged rate table"
fi
# The charts' and print preview's module: it loads with every library and symbol it needs.
if ldd -r "$root/$views_module" 2>&1 | grep -E 'not found|undefined symbol'; then
  fail "the unpacked module lacks libraries or symbols"
fi
nm -D --defined-only "$root/$views_module" | grep -q ' gjj_deferred_views$' ||
  fail "the unpacked module has no entry point gjj_deferred_views"
# gjj itself starts without them: only the module links Qt Charts and Print Support.
if readelf -d "$root/usr/bin/gjj" | grep NEEDED | grep -Ei 'charts|printsupport|opengl'; then
  fail "the unpacked gjj links Qt Charts, Print Support or OpenGL itself"
fi
# Where gjj looks for the module (a path from its own folder, a UTF-16 literal) is where the
# package puts it.
views_path=$(strings -el "$root/usr/bin/gjj" | grep -m1 'libgjj-deferred\.so$' || true)
[[ -n $views_path && $(realpath -m "$root/usr/bin/$views_path") == $(realpath -m "$root/$views_module") ]] ||
  fail "the unpacked gjj looks for the module at '$views_path', not at /$views_module"
# The network is the update helper's (usr/bin/gjj-fetch, beside gjj, where gjj looks first): gjj
# links neither libcurl nor a TLS library.
if readelf -d "$root/usr/bin/gjj" | grep NEEDED | grep -Ei 'curl|ssl|gnutls|crypto'; then
  fail "the unpacked gjj links libcurl or a TLS library itself"
fi
# The helper loads the HTTP module from the package: against a closed loopback port it answers
# nothing and exits 0, without "no HTTP module" on standard error.
helper_err=$("$root/usr/bin/gjj-fetch" --version-file http://127.0.0.1:1/inc.txt 2>&1 >/dev/null) ||
  fail "the unpacked gjj-fetch failed on an unreachable version file"
if grep -q 'no HTTP module' <<<"$helper_err"; then
  fail "the unpacked gjj-fetch does not find the HTTP module: $helper_err"
fi
grep -q "^gjj ${version%-*}\$" <(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/gjj" --version) ||
  fail "the unpacked gjj --version does not say ${version%-*}"

echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian found errors"
echo "== appstreamcli"
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
  fail "appstreamcli validate"
echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/gjj.desktop" || fail "desktop-file-validate"

if ((failures)); then
  echo "check_package: $failures failures" >&2
  exit 1
fi
echo "check_package: $(basename "$deb") passed"
