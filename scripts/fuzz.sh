#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}

cmake --preset fuzz
targets=$(cmake --build build/fuzz --target help | sed -n 's/^\(fuzz_[a-z]*\): .*/\1/p')
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build build/fuzz -j "$(nproc)" --target $targets

for t in $targets; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus"
  seeds=fuzz/seeds/$t
  [ -d "$seeds" ] || seeds=
  dict=fuzz/dictionaries/$t.dict
  [ -f "$dict" ] && dict=-dict=$dict || dict=
  echo "== $t for ${seconds}s"
  "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 $dict "$corpus" $seeds
done
