#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Idempotent: packages already present are skipped, and apt-get update runs at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev nlohmann-json3-dev libpugixml-dev libsqlite3-dev libcli11-dev
  libsdl2-dev libsdl2-mixer-dev libgles2-mesa-dev libegl1-mesa-dev
  libcairo2-dev libpango1.0-dev libfreetype-dev libmp3lame-dev libmpg123-dev
  fonts-ipafont-gothic fonts-liberation2
  xvfb xauth libgl1-mesa-dri
  clang-14 clang-tidy-14 clang-format-14 libclang-rt-14-dev
  desktop-file-utils appstream util-linux
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
