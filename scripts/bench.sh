#!/usr/bin/env bash
# Builds the benchmarks (Release, into build-bench/ or $QINGHE_BENCH_DIR) and runs them:
#   scripts/bench.sh                   every benchmark program, one after the other
#   scripts/bench.sh payment startup   only bench_payment and bench_startup
# QINGHE_JOBS limits the parallel compile jobs. Not part of the tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BENCH_DIR:-$root/build-bench}"
QINGHE_BUILD_DIR="$build" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DQINGHE_TESTS=OFF -DQINGHE_BENCH=ON
programs=()
if [ $# -gt 0 ]; then
  for name in "$@"; do programs+=("$build/bench/bench_${name#bench_}"); done
else
  for b in "$build"/bench/bench_*; do
    # Only the programs: CMake keeps folders of the same prefix beside them.
    if [ -f "$b" ] && [ -x "$b" ]; then programs+=("$b"); fi
  done
fi
for b in "${programs[@]}"; do
  echo "== $(basename "$b")"
  "$b"
done
