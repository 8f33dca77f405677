#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev googletest
  libopenmpt-dev libsdl2-dev libfftw3-dev
  libchafa-dev libgif-dev
  tmux ansilove python3 procps
  clang libclang-rt-14-dev
  libvterm-dev libncurses-dev
  emscripten node-acorn chromium
)
# Node.js with npm: the machine's own when it has one, else Debian's.
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web edition's page libraries and browser-test driver, at the versions
# web/package-lock.json pins; installed again when the lock changes.
web="$(dirname "$0")/../web"
if [ ! -f "$web/node_modules/.package-lock.json" ] ||
   [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  echo "Installing the web edition's npm packages"
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
