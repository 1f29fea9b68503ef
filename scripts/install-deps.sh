#!/usr/bin/env bash
# Installs, from Debian's packages, everything needed to build, run and test the calculator.
# Idempotent: when every package is already there it returns without touching apt.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  g++ cmake make ninja-build pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  # libraries the program links
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qt6-charts-dev
  qt6-translations-l10n
  libcurl4-openssl-dev libturbojpeg0-dev libpng-dev libgmp-dev nlohmann-json3-dev
  # fonts standing in for the Windows fonts of the design
  fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core fontconfig
  # asset generator, locales for the comma-separator tests, desktop checks
  python3 python3-pil locales xvfb xauth xdotool imagemagick x11-utils poppler-utils bc
  # manual pages from --help, the Debian package and the desktop metadata checks
  help2man dpkg-dev file lintian appstream desktop-file-utils shared-mime-info librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale whose decimal separator is the comma, for the separator tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || {
    sed -i 's/^# *\(de_DE.UTF-8\)/\1/' /etc/locale.gen && locale-gen >/dev/null
  }
fi
echo "install-deps: all dependencies present"
