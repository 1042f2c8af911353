#!/usr/bin/env bash
# The run command: installs what it needs, builds, initialises a local server
# folder on first use, starts orbalend-server on its embedded SQLite database
# and opens orbalend pointed at it. Closing the window stops the server.
#   ORBALEND_DATA_DIR  the server folder (default ~/.local/share/orbalend/server)
# Arguments are handed to orbalend (for example a password set-up link).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
data="${ORBALEND_DATA_DIR:-$HOME/.local/share/orbalend/server}"
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Release \
  -DORBALEND_BUILD_TESTS=OFF -DORBALEND_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target orbalend-server
server="$build/server/orbalend-server"

if [ ! -f "$data/client.cmake" ]; then
  echo "First start: creating the local server folder $data"
  "$server" init --data "$data"
  echo "Keep the demo passwords above: they are shown only once."
fi

# The client's built-in addresses, key and certificate authority come from the folder.
cmake -C "$data/client.cmake" -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

"$server" serve --data "$data" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
sleep 1
kill -0 "$server_pid" 2>/dev/null || { echo "orbalend-server did not start" >&2; exit 1; }

"$build/src/app/orbalend" "$@"
