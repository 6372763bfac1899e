#!/usr/bin/env bash
# Installs every package the build and the tests need. Safe to run again:
# packages already present are left as they are.
set -euo pipefail

packages=(
  g++
  cmake
  ninja-build
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  qt6-base-dev
  libshp-dev
  libgl-dev
  xvfb
  xauth
  fonts-dejavu-core
  python3
  # The global test database fixture runs its script with node (and fetches
  # its packages with npm, below).
  nodejs
  # ps and pgrep, for the regional run's script test.
  procps
  # pdfinfo and pdftoppm, for the forest program's print test.
  poppler-utils
  # strace, for the regional script tests' failures from the system itself
  # (an open failing, a drive without links); they skip where it cannot trace.
  strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian packages npm apart from nodejs; a nodejs built elsewhere may carry
# its own npm and refuse Debian's, so npm is asked for only when no npm
# command is there.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
