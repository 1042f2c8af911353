#!/usr/bin/env bash
# Durable keyed writes of orbalend-server (POST /v1/businesses, a fresh
# Idempotency-Key each, over TLS keep-alive, driven by wrk) beside what the
# database alone does in the same run:
#   SQLite (WAL, synchronous=FULL), 32 connections, against raw one-row
#   commits with synchronous=FULL from one thread;
#   PostgreSQL, 8 connections, against a plain one-row INSERT at 8 clients
#   (pgbench), on the cluster named by ORBALEND_TEST_POSTGRES_URL, or on a
#   throw-away one started here.
# Figures are printed, never judged. Use an optimised server without sanitizers.
#
#   bench/server/keyed_writes_vs_raw.sh [path/to/orbalend-server]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
server="${1:-${ORBALEND_SERVER_BINARY:-$root/build/release/server/orbalend-server}}"
duration="${BENCH_DURATION:-10s}"
seconds="${duration%s}"
[ -x "$server" ] || { echo "no server program at $server" >&2; exit 1; }
for tool in wrk curl jq python3 pgbench psql; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work="$(mktemp -d)"
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
cleanup() {
  stop_server
  rm -rf "$work"
}
pg_stop=":"
if [ -z "${ORBALEND_TEST_POSTGRES_URL:-}" ]; then
  # shellcheck source=scripts/test-postgres.sh
  source "$root/scripts/test-postgres.sh"
  start_test_postgres
  # The cluster's own stop command, run after ours.
  pg_stop="$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")"
fi
trap 'cleanup; eval "$pg_stop"' EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# One request script for every wrk thread: a key per request, unique across
# threads (thread number, then a counter), in the UUID shape the server wants.
cat > "$work/keyed.lua" <<'LUA'
local thread_number = 0
function setup(thread)
  thread_number = thread_number + 1
  thread:set("number", thread_number)
end
local counter = 0
function request()
  counter = counter + 1
  wrk.headers["Idempotency-Key"] = string.format("%08x-0000-4000-8000-%012x", number, counter)
  wrk.headers["Authorization"] = "Bearer " .. os.getenv("BENCH_TOKEN")
  wrk.headers["Content-Type"] = "application/json; charset=utf-8"
  return wrk.format("POST", "/v1/businesses", nil,
    '{"legalName":"Bench Lda","tradingName":"Bench","registrationNumber":"1","taxNumber":"400123456",' ..
    '"phone":"841234567","address":"Maputo","activity":"Comércio","representative":"Ana"}')
end
function done(summary, latency, requests)
  io.write(string.format("wrk-errors %d\n", summary.errors.status + summary.errors.connect +
    summary.errors.read + summary.errors.write + summary.errors.timeout))
end
LUA

# start_server <folder> [init options…]: a fresh installation, served in the
# background, its manager's token in BENCH_TOKEN and its address in base.
start_server() {
  local data=$1
  shift
  local port
  port="$(free_port)"
  "$server" init --data "$data" --host 127.0.0.1 --port "$port" "$@" > "$data.init"
  jq '.maxConnectionsPerAddress = 1024' "$data/server.json" > "$data.json" && cp "$data.json" "$data/server.json"
  "$server" serve --data "$data" > "$data.log" 2>&1 &
  server_pid=$!
  base="https://127.0.0.1:$port"
  local code=""
  for _ in $(seq 1 100); do
    code="$(curl -s -o /dev/null -w '%{http_code}' --cacert "$data/tls/ca.pem" "$base/v1/me" || true)"
    [ "$code" = 401 ] && break
    sleep 0.1
  done
  [ "$code" = 401 ] || { echo "the server did not start:" >&2; tail -20 "$data.log" >&2; exit 1; }
  local email password apikey
  read -r _ email password < <(grep '^manager ' "$data.init")
  apikey="$(tr -d '\n' < "$data/publishable-key")"
  BENCH_TOKEN="$(curl -s --cacert "$data/tls/ca.pem" -H "apikey: $apikey" -H 'Content-Type: application/json' \
    -d "$(jq -n --arg e "$email" --arg p "$password" '{email: $e, password: $p}')" \
    "$base/auth/v1/token?grant_type=password" | jq -r .access_token)"
  [ -n "$BENCH_TOKEN" ] && [ "$BENCH_TOKEN" != null ] || { echo "sign-in failed" >&2; exit 1; }
  export BENCH_TOKEN
}

# keyed_writes <connections>: "<writes/s> <errors>"
keyed_writes() {
  wrk -t4 -c"$1" -d"$duration" -s "$work/keyed.lua" "$base" 2>&1 | awk '
    /Requests\/sec:/ { rps = $2 }
    /^wrk-errors/ { errors = $2 }
    END { printf "%s %d\n", rps, errors }'
}

echo "SQLite (WAL, synchronous=FULL), $duration each"
start_server "$work/sqlite"
read -r sqlite_rate sqlite_errors < <(keyed_writes 32)
stop_server
raw_rate="$(python3 - "$work/raw.db" "$seconds" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
db.execute("PRAGMA synchronous=FULL")
db.execute("CREATE TABLE rows (id INTEGER PRIMARY KEY, name TEXT)")
end = time.monotonic() + float(sys.argv[2])
count = 0
while time.monotonic() < end:
    db.execute("BEGIN")
    db.execute("INSERT INTO rows (name) VALUES ('x')")
    db.execute("COMMIT")
    count += 1
print(f"{count / float(sys.argv[2]):.0f}")
PY
)"
printf '  keyed writes, 32 connections:   %8.0f /s  (errors %d)\n' "$sqlite_rate" "$sqlite_errors"
printf '  raw one-row commits, 1 thread:  %8.0f /s\n' "$raw_rate"
awk -v a="$sqlite_rate" -v b="$raw_rate" 'BEGIN { printf "  ratio:                          %8.2fx\n", a / b }'

echo "PostgreSQL, $duration each"
start_server "$work/postgres" --database "$ORBALEND_TEST_POSTGRES_URL"
read -r pg_rate pg_errors < <(keyed_writes 8)
stop_server
psql -q "$ORBALEND_TEST_POSTGRES_URL" -c "CREATE TABLE IF NOT EXISTS bench_plain_rows (id bigserial PRIMARY KEY, name text)"
echo "INSERT INTO bench_plain_rows (name) VALUES ('x');" > "$work/plain.sql"
plain_rate="$(pgbench -n -c 8 -j 4 -T "$seconds" -f "$work/plain.sql" "$ORBALEND_TEST_POSTGRES_URL" 2>/dev/null \
  | awk '/^tps/ { printf "%.0f", $3 }')"
psql -q "$ORBALEND_TEST_POSTGRES_URL" -c "DROP TABLE bench_plain_rows"
printf '  keyed writes, 8 connections:    %8.0f /s  (errors %d)\n' "$pg_rate" "$pg_errors"
printf '  plain one-row INSERT, 8 clients:%8.0f /s\n' "$plain_rate"
awk -v a="$pg_rate" -v b="$plain_rate" 'BEGIN { printf "  ratio:                          %8.2fx\n", a / b }'
