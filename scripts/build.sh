#!/usr/bin/env bash
# Configures and builds the project into build/ (or $QINGHE_BUILD_DIR). The packages installed
# first are those for building and running; with -DQINGHE_TESTS=ON (scripts/test.sh) also those
# the tests need, with -DQINGHE_BENCH=ON those of the benchmarks.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
deps=()
for arg in "$@"; do
  case "$arg" in
    -DQINGHE_TESTS=ON) deps+=(--tests) ;;
    -DQINGHE_BENCH=ON) deps+=(--bench) ;;
  esac
done
"$root/scripts/install-deps.sh" "${deps[@]}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# QINGHE_JOBS limits the parallel compile jobs (default: one per core).
cmake --build "$build" --parallel "${QINGHE_JOBS:-$(nproc)}"
