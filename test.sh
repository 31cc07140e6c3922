#!/usr/bin/env bash
# Builds the client and runs every test (the window test under a virtual X display).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/scripts/install-deps.sh
preset=${NV_PRESET:-debug}
cmake --preset "$preset" -DNV_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "build/$preset" --output-on-failure -j"$(nproc)" --timeout 300
