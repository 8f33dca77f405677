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
  emscripten node-acorn chromium brotli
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

# GIFLIB's source for the web edition, which builds it with emcc: Debian's own
# source package, so the page reads pictures with the library the native
# viewer links. Fetched with apt from the machine's own archives, through a
# private list of their source entries; the system's lists are not touched.
gif_src="$(cd "$(dirname "$0")/.." && pwd)/.deps/giflib"
if [ ! -f "$gif_src/dgif_lib.c" ]; then
  echo "Fetching GIFLIB's source package for the web edition"
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/src"
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt_dir/src.list" 2>/dev/null || true
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" > "$apt_dir/parts/${f##*/}"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb /deb-src /p' "$f" > "$apt_dir/parts/${f##*/}"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/src.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1)
  quiet() { grep -v 'unsandboxed' || true; }  # apt's note when run as root
  apt-get "${apt_opts[@]}" update -qq 2>&1 | quiet
  (cd "$apt_dir/src" && apt-get "${apt_opts[@]}" source -qq giflib 2>&1 | grep -v '^dpkg-source: info' | quiet)
  found=$(find "$apt_dir/src" -maxdepth 2 -name dgif_lib.c -printf '%h\n' | head -n 1)
  if [ -z "$found" ]; then
    echo "GIFLIB's source could not be fetched (the web edition needs it)" >&2
    rm -rf "$apt_dir"
    exit 1
  fi
  mkdir -p "$(dirname "$gif_src")"
  rm -rf "$gif_src"
  mv "$found" "$gif_src"
  rm -rf "$apt_dir"
fi
