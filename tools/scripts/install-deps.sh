#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need, when any is missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git
      libsdl2-dev libssl-dev libfreetype-dev fonts-dejavu-core
      libfluidsynth-dev timgm6mb-soundfont libsecret-1-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
      clang libclang-rt-dev xvfb xauth xdotool x11-utils xfonts-base)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
