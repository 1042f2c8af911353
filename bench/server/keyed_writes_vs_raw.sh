#!/usr/bin/env bash
# Durable keyed writes of orbalend-server (POST /v1/businesses, a fresh
# Idempotency-Key each, over TLS keep-alive, driven by wrk) beside what the
# database alone does in the same run:
#   SQLite (WAL, synchronous=FULL), 32 connections, against raw one-row
#   commits with synchronous=FULL from one thread;
#   PostgreSQL, 8 connections, against a plain one-row INSERT at 8 clients
#   (pgbench), on a throw-away cluster started here that keeps every commit
#   on disk (fsync on), or on the one named by ORBALEND_BENCH_POSTGRES_URL
#   (its fsync and synchronous_commit settings are printed: a cluster that
#   skips the flush makes the floor a different thing from durable writes).
# The server's figure and the floor's alternate, round after round
# (BENCH_ROUNDS, default 3), so a disk or processor shared with other work
# slows both alike; each round is printed, then the medians and their ratio.
# Before the rounds each side runs once unmeasured (BENCH_WARMUP, default 10s):
# fresh files and tables, statements not yet prepared, no planner statistics.
# Figures are printed, never judged. Use an optimised server without sanitizers.
# BENCH_ONLY=sqlite or BENCH_ONLY=postgresql measures one database.
#
#   bench/server/keyed_writes_vs_raw.sh [path/to/orbalend-server]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
server="${1:-${ORBALEND_SERVER_BINARY:-$root/build/release/server/orbalend-server}}"
duration="${BENCH_DURATION:-10s}"
rounds="${BENCH_ROUNDS:-3}"
warmup="${BENCH_WARMUP:-10s}"
only="${BENCH_ONLY:-}"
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
bench_postgres_url="${ORBALEND_BENCH_POSTGRES_URL:-}"
if [ -z "$bench_postgres_url" ] && [ "$only" != sqlite ]; then
  # shellcheck source=scripts/test-postgres.sh
  source "$root/scripts/test-postgres.sh"
  start_test_postgres durable
  bench_postgres_url="$ORBALEND_TEST_POSTGRES_URL"
  # The cluster's own stop command, run after ours.
  pg_stop="$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")"
fi
trap 'cleanup; eval "$pg_stop"' EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# One request script for every wrk thread: a key per request, unique across
# threads (thread number, then a counter) and across runs of wrk (BENCH_RUN:
# a key sent again is answered from its record, a cheaper thing than a
# write), in the UUID shape the server wants.
cat > "$work/keyed.lua" <<'LUA'
local thread_number = 0
function setup(thread)
  thread_number = thread_number + 1
  thread:set("number", thread_number)
end
local counter = 0
function request()
  counter = counter + 1
  wrk.headers["Idempotency-Key"] = string.format("%08x-%04x-4000-8000-%012x", number,
    tonumber(os.getenv("BENCH_RUN")), counter)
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

# keyed_writes <connections> <duration> <run>: "<writes/s> <errors>"; each
# run of one server needs its own number, so that its keys are new.
keyed_writes() {
  BENCH_RUN=$3 wrk -t4 -c"$1" -d"$2" -s "$work/keyed.lua" "$base" 2>&1 | awk '
    /Requests\/sec:/ { rps = $2 }
    /^wrk-errors/ { errors = $2 }
    END { printf "%s %d\n", rps, errors }'
}

# median <numbers…>
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# compare <our label> <floor label> <ours…> -- <floor…>: the medians and their ratio
compare() {
  local ours_label=$1 floor_label=$2
  shift 2
  local ours=() floor=()
  while [ "$1" != -- ]; do ours+=("$1"); shift; done
  shift
  floor=("$@")
  local a b
  a="$(median "${ours[@]}")"
  b="$(median "${floor[@]}")"
  printf '  median %-30s %8.0f /s\n' "$ours_label:" "$a"
  printf '  median %-30s %8.0f /s\n' "$floor_label:" "$b"
  awk -v a="$a" -v b="$b" 'BEGIN { printf "  ratio:                                %8.2fx\n", a / b }'
}

# raw_sqlite_commits <file> [seconds]
raw_sqlite_commits() {
  python3 - "$1" "${2:-$seconds}" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
db.execute("PRAGMA synchronous=FULL")
db.execute("CREATE TABLE IF NOT EXISTS rows (id INTEGER PRIMARY KEY, name TEXT)")
end = time.monotonic() + float(sys.argv[2])
count = 0
while time.monotonic() < end:
    db.execute("BEGIN")
    db.execute("INSERT INTO rows (name) VALUES ('x')")
    db.execute("COMMIT")
    count += 1
print(f"{count / float(sys.argv[2]):.0f}")
PY
}

if [ "$only" != postgresql ]; then
echo "SQLite (WAL, synchronous=FULL), $duration each, $rounds rounds"
start_server "$work/sqlite"
keyed_writes 32 "$warmup" 0 > /dev/null
raw_sqlite_commits "$work/raw.db" "${warmup%s}" > /dev/null
ours=() floor=()
for round in $(seq 1 "$rounds"); do
  read -r rate errors < <(keyed_writes 32 "$duration" "$round")
  raw="$(raw_sqlite_commits "$work/raw.db")"
  printf '  round %d: keyed writes, 32 connections %8.0f /s (errors %d); raw one-row commits, 1 thread %8.0f /s\n' \
    "$round" "$rate" "$errors" "$raw"
  ours+=("$rate")
  floor+=("$raw")
done
stop_server
compare "keyed writes, 32 connections" "raw one-row commits, 1 thread" "${ours[@]}" -- "${floor[@]}"
fi
[ "$only" = sqlite ] && exit 0

settings="$(psql -qAt "$bench_postgres_url" -c "SELECT 'fsync=' || current_setting('fsync') || ', synchronous_commit=' || current_setting('synchronous_commit')")"
echo "PostgreSQL ($settings), $duration each, $rounds rounds"
start_server "$work/postgres" --database "$bench_postgres_url"
psql -q "$bench_postgres_url" -c "CREATE TABLE IF NOT EXISTS bench_plain_rows (id bigserial PRIMARY KEY, name text)"
echo "INSERT INTO bench_plain_rows (name) VALUES ('x');" > "$work/plain.sql"
plain_inserts() {
  pgbench -n -c 8 -j 4 -T "$1" -f "$work/plain.sql" "$bench_postgres_url" 2>/dev/null | awk '/^tps/ { printf "%.0f", $3 }'
}
keyed_writes 8 "$warmup" 0 > /dev/null
plain_inserts "${warmup%s}" > /dev/null
ours=() floor=()
for round in $(seq 1 "$rounds"); do
  read -r rate errors < <(keyed_writes 8 "$duration" "$round")
  plain="$(plain_inserts "$seconds")"
  printf '  round %d: keyed writes, 8 connections %8.0f /s (errors %d); plain one-row INSERT, 8 clients %8.0f /s\n' \
    "$round" "$rate" "$errors" "$plain"
  ours+=("$rate")
  floor+=("$plain")
done
stop_server
psql -q "$bench_postgres_url" -c "DROP TABLE bench_plain_rows"
compare "keyed writes, 8 connections" "plain one-row INSERT, 8 clients" "${ours[@]}" -- "${floor[@]}"
