#!/usr/bin/env bash
# Installs every Debian package the build, the run and the tests need.
# Does nothing when all of them are present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev
  libogg-dev libvorbis-dev libtheora-dev
  gsoap libgsoap-dev php-cli php-soap
  libsdl2-dev libgtk-3-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libopenal-dev libopenal1
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-liberation
  xvfb xauth x11-utils xdotool xclip
  zip unzip imagemagick vorbis-tools sox ffmpeg python3-pil
  libxml2-utils python3 shared-mime-info curl
  # The fuzz build's compiler and its fuzzer and sanitizer runtimes (only a
  # recommendation of clang's, which --no-install-recommends leaves out).
  clang libclang-rt-dev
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

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
