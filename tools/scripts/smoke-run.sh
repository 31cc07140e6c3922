#!/usr/bin/env bash
# Starts the test shard and the client headless on a fresh synthetic install for a few ticks and
# fails if either does not come up or the client does not end cleanly.
set -euo pipefail
build=${1:-build/release}
work=$(mktemp -d)
trap 'kill "${shard:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
export NORVANE_SETTINGS="$work/settings.ini" NORVANE_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/data"
export NORVANE_BACKEND=null NORVANE_MAX_TICKS=40
"$build/norvane-mkdata" "$work/install"
"$build/norvane-testshard" --dir "$work/install" --login-port 0 --game-port 0 2>"$work/shard.log" &
shard=$!
for _ in $(seq 100); do grep -q "login port" "$work/shard.log" 2>/dev/null && break; sleep 0.1; done
grep -q "login port" "$work/shard.log" || { echo "smoke: the test shard did not start"; cat "$work/shard.log"; exit 1; }
(cd "$work/install" && timeout 60 "$OLDPWD/$build/norvane")
grep -q "NVReport: stopping" "$work/data/norvane/logs/NVReport0.log" || { echo "smoke: the client did not shut down in order"; exit 1; }
echo "smoke: client started, ran its ticks and shut down"
