#!/usr/bin/env bash
# Whole-process start-up figures with hyperfine, beside first_paint_bench's
# start-to-first-paint medians: the program started headless until its first
# paint of the sign-in page (ORBALEND_EXIT_AFTER_FIRST_PAINT=1, so it quits
# there), and the bare Qt window until its first paint. Printed, never asserted.
#   bench/startup/first_paint_hyperfine.sh <build folder> [another orbalend to compare]
set -euo pipefail
build=${1:?usage: first_paint_hyperfine.sh <build folder> [another orbalend]}
app="$build/src/app/orbalend"
bare="$build/bench/startup/bare_window_first_paint"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 700 "$home"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ORBALEND_EXIT_AFTER_FIRST_PAINT=1 HOME="$home" XDG_RUNTIME_DIR="$home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
commands=("$app" "$bare")
[ $# -ge 2 ] && commands+=("$2")
hyperfine -N --warmup 3 --runs 30 --output=null "${commands[@]}"
