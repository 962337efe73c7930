#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the reader and starts it. Without a display it starts under Xvfb:
#   xvfb-run -s "-screen 0 1280x1024x24" scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake --preset release
cmake --build build/release -j "$(nproc)" --target kitab
exec build/release/app/kitab
