#!/usr/bin/env bash
# Builds the client, writes the synthetic install, starts the local test shard and runs the client.
# With no display the client runs headless on the null backend; NORVANE_MAX_TICKS=N ends it after
# N frame ticks, Ctrl+C ends it the orderly way.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
data=${NORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/norvane/install}
export NORVANE_SETTINGS=${NORVANE_SETTINGS:-$data/settings.ini}
mkdir -p "$data"
build/release/norvane-mkdata "$data" || echo "run.sh: norvane-mkdata failed; running with what is there" >&2
# The client needs to know its install folder even before the data writer records it.
if ! grep -q '^ExePath=' "$NORVANE_SETTINGS" 2>/dev/null; then
  mkdir -p "$(dirname "$NORVANE_SETTINGS")"
  echo "ExePath=$data/" >>"$NORVANE_SETTINGS"
fi
ready="$data/.shard-ready"
rm -f "$ready"
build/release/norvane-testshard --dir "$data" 2> >(tee "$ready" >&2) &
shard=$!
trap 'kill $shard 2>/dev/null || true' EXIT
# The shard rewrites login.cfg with the ports it got: wait for its line before the client reads it.
for _ in $(seq 100); do
  grep -q "login port" "$ready" 2>/dev/null && break
  sleep 0.1
done
cd "$data"
"$OLDPWD/build/release/norvane"
