#!/usr/bin/env bash
# Builds the client, the data writer and the test shard, writes the synthetic install, starts the
# local test shard and runs the client. With no display the client runs headless on the null
# backend; NORVANE_MAX_TICKS=N ends it after N frame ticks, Ctrl+C ends it the orderly way.
# NORVANE_BUILD=DIR uses the programs already built in DIR instead of building.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-deps.sh
if [ -n "${NORVANE_BUILD:-}" ]; then
  bin=$NORVANE_BUILD
else
  bin=build/release
  cmake --preset release >/dev/null
  # Only what the run needs: not the tests and benchmarks.
  cmake --build --preset release -j"$(nproc)" --target norvane norvane-mkdata norvane-testshard norvane-messenger
fi
bin=$(cd "$bin" && pwd)
data=${NORVANE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/norvane/install}
export NORVANE_SETTINGS=${NORVANE_SETTINGS:-$data/settings.ini}
mkdir -p "$data"

# One run per install: a second one would rewrite the files the first client reads and point
# login.cfg at a shard of its own. The lock is held by this script, the shard and the client.
exec 9>>"$data/.run.lock"
if ! flock -n 9; then
  echo "run.sh: another ./run.sh is already running on the install in '$data'." >&2
  echo "run.sh: close that client first (it ends its test shard), or set NORVANE_DATA to another folder." >&2
  exit 1
fi

"$bin/norvane-mkdata" "$data" || echo "run.sh: norvane-mkdata failed; running with what is there" >&2
# The scripted messenger stands where the messenger program goes: the client starts it in the
# world and talks to it on port 5300 (the setting Messenger/Port changes it).
install -m 0755 "$bin/norvane-messenger" "$data/ktx.exe"
# The client needs to know its install folder even before the data writer records it.
if ! grep -q '^ExePath=' "$NORVANE_SETTINGS" 2>/dev/null; then
  mkdir -p "$(dirname "$NORVANE_SETTINGS")"
  echo "ExePath=$data/" >>"$NORVANE_SETTINGS"
fi
ready="$data/shard.log"
rm -f "$ready"
# The shard does not hold the run lock: once this script and its client are gone, the install
# is free, even while the shard is still going down.
"$bin/norvane-testshard" --dir "$data" 2>"$ready" 9>&- &
shard=$!
trap 'kill $shard 2>/dev/null || true; wait $shard 2>/dev/null || true' EXIT
# The shard rewrites login.cfg with the ports it got: wait for its line before the client reads
# it. A shard that ends instead stops the run with its error.
for _ in $(seq 600); do
  grep -q "login port" "$ready" 2>/dev/null && break
  if ! kill -0 "$shard" 2>/dev/null; then
    code=0
    wait "$shard" || code=$?
    echo "run.sh: the test shard could not start (exit code $code):" >&2
    cat "$ready" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q "login port" "$ready" 2>/dev/null; then
  echo "run.sh: the test shard did not report its ports within a minute; not starting the client." >&2
  exit 1
fi
echo "run.sh: test shard running ($(grep -m1 "login port" "$ready")); its log is $ready" >&2
cd "$data"
"$bin/norvane"
