#!/usr/bin/env bash
# Builds the installable Debian package into build-package/ (or $QINGHE_PACKAGE_DIR):
#   build-package/qinghe_<version>_<arch>.deb, installed with: apt install ./qinghe_*.deb
# Compiled with Debian's hardening flags (dpkg-buildflags: fortified functions, stack
# protector, full RELRO with immediate binding, PIE), programs stripped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_PACKAGE_DIR:-$root/build-package}"
"$root/scripts/install-deps.sh"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
QINGHE_BUILD_DIR="$build" "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DQINGHE_TESTS=OFF \
  -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cd "$build"
cpack -G DEB
ls -1 "$build"/qinghe_*.deb
