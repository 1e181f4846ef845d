#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (-DQINGHE_SANITIZE=ON) in
# a build folder of its own and runs the tests there; any sanitizer report fails its test.
#
#   scripts/sanitize-test.sh              every test
#   scripts/sanitize-test.sh REGEX        only the tests ctest -R REGEX selects
#   QINGHE_SANITIZE_BUILD_DIR=dir         the build folder (default build-sanitize)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QINGHE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
QINGHE_BUILD_DIR="$build" "$root/scripts/build.sh" -DQINGHE_TESTS=ON -DQINGHE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$build"
# Leaks of Qt's and the libraries' process-wide caches at exit are not the program's faults.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
args=(--output-on-failure --parallel "${QINGHE_JOBS:-$(nproc)}")
if [[ $# -gt 0 ]]; then args+=(-R "$1"); fi
ctest "${args[@]}"
