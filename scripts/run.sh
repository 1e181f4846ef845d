#!/usr/bin/env bash
# Builds the program, creates the delivered database beside it when missing, and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DQINGHE_TESTS=OFF
if [ ! -f "$build/data/home.qhd" ]; then
  "$build/qinghe-admin" init "$build/data/home.qhd"
fi
exec "$build/qinghe"
