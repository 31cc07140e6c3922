#!/usr/bin/env bash
# Builds the client, writes the synthetic install, starts the local test shard and runs the client.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
data=${NORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/norvane/install}
export NORVANE_SETTINGS=${NORVANE_SETTINGS:-$data/settings.ini}
build/release/norvane-mkdata "$data"
build/release/norvane-testshard --dir "$data" &
shard=$!
trap 'kill $shard 2>/dev/null || true' EXIT
cd "$data"
"$OLDPWD/build/release/norvane"
