#!/usr/bin/env bash
# The fault test in its long form: real processes of the program killed with SIGKILL at random
# moments during a demonstration register, a fee batch save, payments, a backup, a compaction,
# a key change, a restore, an .xlsx house list import and a repair; after each kill the database must open with the stored key, pass
# integrity_check, and the interrupted operation must be whole or absent. Not timed.
#
#   scripts/fault-test.sh [ROUNDS]     kills per operation (default 40)
#   QINGHE_FAULT_SEED=N scripts/fault-test.sh   repeats the random moments of an earlier run
#
# CI runs the same test with 3 kills per operation through ctest (test_fault).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DQINGHE_TESTS=ON
export QINGHE_FAULT_ROUNDS="${1:-40}"
export QT_QPA_PLATFORM=offscreen
exec "$build/tests/test_fault"
