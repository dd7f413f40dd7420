#!/usr/bin/env bash
# Installs what the browser build and its tests need, idempotently:
#  - Debian's emscripten (with node-acorn, which its optimizer loads) and chromium;
#  - pugixml's source from Debian's source package, unpacked into build/web-deps
#    (Debian ships pugixml only as a host library; the wasm build compiles it).
#    The source index is read into a private folder, so the machine's apt
#    configuration stays as it is; apt checks the archive's signature and hashes.
set -euo pipefail
cd "$(dirname "$0")/.."

# node and npm are the machine's own (a newer Node than Debian's), checked below.
packages=(emscripten node-acorn chromium)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "install-web-deps: $tool is needed (Node 18 or later)" >&2; exit 1; }
done

deps="build/web-deps"
if compgen -G "$deps/pugixml-*/src/pugixml.cpp" >/dev/null; then
  exit 0
fi
mkdir -p "$deps/apt/lists/partial" "$deps/download"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main" \
  >"$deps/apt/sources.list"
apt_opts=(-q -o "Dir::Etc::SourceList=$PWD/$deps/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$PWD/$deps/apt/lists")
apt-get "${apt_opts[@]}" update >/dev/null
(cd "$deps/download" && apt-get "${apt_opts[@]}" source --download-only pugixml 2>/dev/null >/dev/null)
orig=$(ls "$deps"/download/pugixml_*.orig.tar.gz | head -n 1)
tar -xzf "$orig" -C "$deps"
rm -rf "$deps/apt/lists"
compgen -G "$deps/pugixml-*/src/pugixml.cpp" >/dev/null || { echo "pugixml source missing after unpacking $orig" >&2; exit 1; }
echo "pugixml source in $(ls -d "$deps"/pugixml-*)"
