#!/usr/bin/env bash
# Builds the program and starts it. The build tree keeps its data in build/data/: the delivered
# database is created there when missing, and an existing one is never deleted or overwritten.
# The automatic backups of its exits go to build/qhbak/, not to the developer's own ~/qhbak.
# With QINGHE_DATA_DIR or QINGHE_BACKUP_DIR set the program uses those folders instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DQINGHE_TESTS=OFF
if [ -z "${QINGHE_DATA_DIR:-}" ] && [ ! -e "$build/data/home.qhd" ]; then
  "$build/qinghe-admin" init "$build/data/home.qhd"
fi
export QINGHE_BACKUP_DIR="${QINGHE_BACKUP_DIR:-$build/qhbak}"
exec "$build/qinghe" "$@"
