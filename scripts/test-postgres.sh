# Sourced by the test command: a throw-away PostgreSQL cluster on loopback for
# the server's tests, removed when the shell exits. Exports
# ORBALEND_TEST_POSTGRES_URL; without PostgreSQL the server tests run on SQLite only.
# Tests run it with fsync off (speed); `start_test_postgres durable` keeps
# every commit on disk, as a real installation does (for benches).

start_test_postgres() {
  local durability="-c fsync=off"
  [ "${1:-}" = durable ] && durability="-c fsync=on -c synchronous_commit=on"
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL not found: server tests run on SQLite only" >&2
    return 0
  fi
  local folder port user
  folder=$(mktemp -d /tmp/orbalend-pg.XXXXXX)
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 55432)
  user=$(id -un)
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    user=postgres
    chown postgres "$folder"
    run=(runuser -u postgres --)
  fi
  "${run[@]}" "$bin/initdb" -D "$folder/data" -U orbalend --auth=trust >/dev/null
  "${run[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/log" -w \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$folder $durability -c max_connections=300" start >/dev/null
  "${run[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U orbalend orbalend_test
  export ORBALEND_TEST_POSTGRES_URL="postgresql://orbalend@127.0.0.1:$port/orbalend_test"
  export ORBALEND_TEST_POSTGRES_ADMIN_URL="postgresql://orbalend@127.0.0.1:$port/postgres"
  # shellcheck disable=SC2064
  trap "${run[*]} $bin/pg_ctl -D $folder/data -m immediate stop >/dev/null 2>&1; rm -rf $folder" EXIT
  echo "Test PostgreSQL on 127.0.0.1:$port" >&2
}
