#!/usr/bin/env bash
# The test command: installs what it needs, builds everything under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs the whole suite,
# the server's tests on SQLite and on a throw-away PostgreSQL cluster.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/test"
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DORBALEND_SANITIZE=ON -DORBALEND_BUILD_TESTS=ON -DORBALEND_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"

# shellcheck source=scripts/test-postgres.sh
source "$root/scripts/test-postgres.sh"
start_test_postgres

# Qt keeps some process-wide allocations until exit; leaks are not what these
# runs look for.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
