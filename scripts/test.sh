#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test: the normal build, the Debian package (built
# without its tests, which the normal build has just run), then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
passed=0
skipped=0
failed=0

# Runs ctest in a build folder and adds its counts to the totals. ctest
# counts a skipped test among those that did not fail and lists it as
# "(Skipped)" under the tests that did not run; here it counts apart.
run_tests() {
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$1" --output-on-failure -j "$jobs" 2>&1 | tee "$log" || status=1
  local total fails skips
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  fails=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  skips=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log" || true)
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${fails:-0} - ${skips:-0}))
  skipped=$((skipped + ${skips:-0}))
  failed=$((failed + ${fails:-0}))
  [ -n "$total" ] || status=1
  return $status
}

echo "== licence lines and changelog"
bash scripts/spdx.sh --check
bash scripts/changelog.sh --check

echo "== normal build"
cmake --preset release
cmake --build build/release -j "$jobs"
run_tests build/release
bash scripts/package-check.sh build/release
bash scripts/publisher-example.sh

echo "== sanitizer build"
cmake --preset asan
cmake --build build/asan -j "$jobs"
run_tests build/asan

echo "== fuzzing"
bash scripts/fuzz.sh

echo "tests: $passed passed, $skipped skipped, $failed failed"
