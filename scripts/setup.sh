#!/usr/bin/env bash
# Installs whatever a Debian 12 machine is missing to build, run and test Ovix.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libfmt-dev libbrotli-dev
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-ita
  libgtest-dev libgmock-dev
  clang-format-22 clang-tidy-22
  nodejs npm chromium
  xvfb xauth dbus dbus-x11 fonts-dejavu-core curl libx11-dev libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node that the machine already has (for example a newer one than Debian's) is kept.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ -f web/package-lock.json ]]; then
  stamp=web/node_modules/.package-lock.json
  if [[ ! -f "$stamp" || web/package-lock.json -nt "$stamp" ]]; then
    (cd web && npm ci --no-audit --no-fund)
  fi
fi
