#!/usr/bin/env bash
# Configures and builds the project into build/ (or $QINGHE_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# QINGHE_JOBS limits the parallel compile jobs (default: one per core).
cmake --build "$build" --parallel "${QINGHE_JOBS:-$(nproc)}"
