#!/usr/bin/env bash
# Builds the Debian package gjj_<version>-<revision>_<arch>.deb into out/ (or the folder given as
# $1) and prints its path: a build in build-deb/ with Debian's flags and hardening, then cpack
# (stripped programs, library dependencies from dpkg-shlibdeps). Changes nothing on the machine
# beyond install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-out}")
build=build-deb
bash scripts/install-deps.sh >&2

# The manual pages' dates come from the last commit, not from the day of the build.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Debian's flags decide the optimisation (-O2), as in Debian's own builds: Release would add -O3.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DGJJ_WERROR=ON -DGJJ_BUILD_TESTS=OFF -DGJJ_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" -j"$(nproc)" >&2

mkdir -p "$out"
rm -f "$out"/gjj_*.deb
(cd "$build" && cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
debs=("$out"/gjj_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  echo "package: cpack made no single gjj_*.deb in $out" >&2
  exit 1
fi
echo "${debs[0]}"
