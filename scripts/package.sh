#!/usr/bin/env bash
# Builds the installable Debian package into build-package/ (or $QINGHE_PACKAGE_DIR):
#   build-package/qinghe_<version>_<arch>.deb, installed with: apt install ./qinghe_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_PACKAGE_DIR:-$root/build-package}"
QINGHE_BUILD_DIR="$build" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DQINGHE_TESTS=OFF
cd "$build"
cpack -G DEB
ls -1 "$build"/qinghe_*.deb
