#!/usr/bin/env bash
# Installs the Debian packages Sarnelo needs to build, test and run.
# Idempotent: apt is only called when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n
  qt6-image-formats-plugins libgl-dev
  libgtest-dev googletest
  xvfb xauth fonts-dejavu-core
  poppler-utils
  fp-utils libchm-bin
  zbar-tools
  python3-ezdxf mdbtools mdbtools-dev
  postgresql libqt6sql6-psql
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Устанавливаются пакеты: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
