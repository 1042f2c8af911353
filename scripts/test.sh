#!/usr/bin/env bash
# The test command: installs what it needs, then builds and runs the whole
# suite twice, the server's tests on SQLite and on a throw-away PostgreSQL
# cluster each time:
#   build/test          under AddressSanitizer and UndefinedBehaviorSanitizer
#                       (with stack use after return), for memory faults;
#   build/release-test  optimised (-O2, no sanitizers), the way the
#                       product runs, where other faults of lifetime show.
# Both keep line tables only: stack traces still name file and line, and the
# two builds stay a few gigabytes smaller on a CI machine's disk.
# The second run happens even when the first fails; the command fails when
# either does. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# shellcheck source=scripts/test-postgres.sh
source "$root/scripts/test-postgres.sh"
start_test_postgres

# Qt keeps some process-wide allocations until exit; leaks are not what these
# runs look for.
sanitizer_env=(
  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)

elapsed() {
  local seconds=$1
  printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

summary=()

# run_suite <name> <build folder> <environment for ctest...> -- <cmake options...>
run_suite() {
  local name=$1 build=$2
  shift 2
  local environment=()
  while [ "$1" != "--" ]; do
    environment+=("$1")
    shift
  done
  shift
  local started status=0 build_time test_time
  echo "==== $name: build ($build)" >&2
  started=$SECONDS
  if cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 "${launcher[@]}" \
       -DORBALEND_BUILD_TESTS=ON -DORBALEND_BUILD_BENCH=ON "$@" \
     && cmake --build "$build" -j "$jobs"; then
    build_time=$((SECONDS - started))
    echo "==== $name: build took $(elapsed "$build_time")" >&2
    echo "==== $name: tests" >&2
    started=$SECONDS
    env "${environment[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" "${ctest_args[@]}" || status=$?
    test_time=$((SECONDS - started))
    echo "==== $name: tests took $(elapsed "$test_time")" >&2
    summary+=("$name: build $(elapsed "$build_time"), tests $(elapsed "$test_time"), $([ "$status" -eq 0 ] && echo passed || echo FAILED)")
  else
    status=1
    build_time=$((SECONDS - started))
    summary+=("$name: build FAILED after $(elapsed "$build_time"), tests not run")
  fi
  return "$status"
}

ctest_args=("$@")
failed=0
run_suite sanitizers "$root/build/test" "${sanitizer_env[@]}" -- \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DORBALEND_SANITIZE=ON || failed=1
run_suite release "$root/build/release-test" -- \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only" -DORBALEND_SANITIZE=OFF || failed=1

echo "==== summary" >&2
printf '  %s\n' "${summary[@]}" >&2
exit "$failed"
