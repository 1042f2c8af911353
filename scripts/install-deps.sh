#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  cmake ninja-build clang-16 libclang-rt-16-dev g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6sql6-sqlite libqt6sql6-psql
  qt6-translations-l10n
  qcoro-qt6-dev nlohmann-json3-dev libsodium-dev libssl-dev libsqlite3-dev
  libboost1.81-dev libpq-dev
  qtkeychain-qt6-dev libbenchmark-dev libgl-dev wrk hyperfine nginx curl jq desktop-file-utils
  fonts-inter fonts-manrope fonts-liberation2
  poppler-utils openssl postgresql
)
# The machine's Node.js may already bring npm; Debian's npm only where it is missing.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The icon fonts come from the npm package pinned in assets/icons/package-lock.json;
# the build copies its two font files into the application's resources.
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/assets/icons"
icon_fonts="$icons/node_modules/@fluentui/react-icons/lib/utils/fonts"
if [ ! -f "$icon_fonts/FluentSystemIcons-Regular.ttf" ] || [ ! -f "$icon_fonts/FluentSystemIcons-Filled.ttf" ]; then
  (cd "$icons" && npm ci --no-audit --no-fund)
fi
