#!/usr/bin/env bash
# Builds the project with its tests and runs every test; ends with CTest's summary.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DQINGHE_TESTS=ON
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${QINGHE_JOBS:-$(nproc)}"
