#!/usr/bin/env bash
# A 50-row list of orbalend-server against nginx serving the same bytes as a
# static file, both over TLS keep-alive on loopback, measured with wrk at 8,
# 64 and 256 connections in the same run. Figures are printed, never judged.
#
#   bench/server/list_vs_nginx.sh [path/to/orbalend-server]
#
# The server should be an optimised build without sanitizers (e.g. a
# Release build in build/release). Everything lives in a temporary folder
# and listens on free loopback ports; both servers stop at exit.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
server="${1:-${ORBALEND_SERVER_BINARY:-$root/build/release/server/orbalend-server}}"
duration="${BENCH_DURATION:-10s}"
threads="${BENCH_THREADS:-4}"
[ -x "$server" ] || { echo "no server program at $server" >&2; exit 1; }
for tool in wrk nginx curl jq python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

api_port="$(free_port)"
nginx_port="$(free_port)"
data="$work/data"

"$server" init --data "$data" --host 127.0.0.1 --port "$api_port" > "$work/init.txt"
read -r _ email password < <(grep '^manager ' "$work/init.txt")
# wrk opens up to 256 connections from 127.0.0.1.
jq '.maxConnectionsPerAddress = 1024' "$data/server.json" > "$work/server.json" && cp "$work/server.json" "$data/server.json"

"$server" serve --data "$data" > "$work/server.log" 2>&1 &
server_pid=$!
base="https://127.0.0.1:$api_port"
ca="$data/tls/ca.pem"
for _ in $(seq 1 100); do
  code="$(curl -s -o /dev/null -w '%{http_code}' --cacert "$ca" "$base/v1/me" || true)"
  [ "$code" = 401 ] && break
  sleep 0.1
done
[ "$code" = 401 ] || { echo "the server did not start:" >&2; tail -20 "$work/server.log" >&2; exit 1; }

apikey="$(tr -d '\n' < "$data/publishable-key")"
token="$(curl -s --cacert "$ca" -H "apikey: $apikey" -H 'Content-Type: application/json' \
  -d "$(jq -n --arg e "$email" --arg p "$password" '{email: $e, password: $p}')" \
  "$base/auth/v1/token?grant_type=password" | jq -r .access_token)"
[ -n "$token" ] && [ "$token" != null ] || { echo "sign-in failed" >&2; exit 1; }

echo "Seeding 60 businesses…"
for i in $(seq 1 60); do
  body="$(jq -n --arg i "$i" '{legalName: ("Empresa de Teste " + $i + " Lda"), tradingName: ("Loja " + $i),
    registrationNumber: ("1000" + $i), taxNumber: (400000000 + ($i | tonumber) | tostring), phone: "841234567",
    address: "Avenida Julius Nyerere, Maputo", activity: "Comércio geral", representative: "Ana Macuácua"}')"
  code="$(curl -s -o "$work/seed.json" -w '%{http_code}' --cacert "$ca" -H "Authorization: Bearer $token" \
    -H 'Content-Type: application/json; charset=utf-8' -H "Idempotency-Key: $(python3 -c 'import uuid; print(uuid.uuid4())')" \
    -d "$body" "$base/v1/businesses")"
  [ "$code" = 201 ] || { echo "seeding failed ($code): $(cat "$work/seed.json")" >&2; exit 1; }
done

list_path="/v1/businesses?limit=50"
mkdir -p "$work/www" "$work/nginx-temp"
curl -s --cacert "$ca" -H "Authorization: Bearer $token" "$base$list_path" > "$work/www/list.json"
rows="$(jq '.data | length' "$work/www/list.json" 2>/dev/null || jq 'length' "$work/www/list.json")"
echo "List: $rows rows, $(wc -c < "$work/www/list.json") bytes"

cat > "$work/nginx.conf" <<CONF
user $(id -un);
worker_processes $threads;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  default_type application/json;
  client_body_temp_path $work/nginx-temp/body;
  proxy_temp_path $work/nginx-temp/proxy;
  fastcgi_temp_path $work/nginx-temp/fastcgi;
  uwsgi_temp_path $work/nginx-temp/uwsgi;
  scgi_temp_path $work/nginx-temp/scgi;
  keepalive_requests 10000000;
  server {
    listen 127.0.0.1:$nginx_port ssl;
    ssl_certificate $data/tls/server.pem;
    ssl_certificate_key $data/tls/server-key.pem;
    root $work/www;
  }
}
CONF
nginx -e "$work/nginx-error.log" -p "$work" -c "$work/nginx.conf"
for _ in $(seq 1 50); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' -k "https://127.0.0.1:$nginx_port/list.json" || true)" = 200 ] && break
  sleep 0.1
done

# "<req/s> <p50 ms> <p99 ms> <errors>" from wrk's --latency output.
measure() {
  wrk -t"$threads" -c"$1" -d"$duration" --latency "${@:2}" 2>&1 | awk '
    function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
    /Requests\/sec:/ { rps = $2 }
    /^ +50%/ { p50 = ms($2) }
    /^ +99%/ { p99 = ms($2) }
    /Socket errors:/ { gsub(/,/, ""); errors += $4 + $6 + $8 + $10 }
    /Non-2xx/ { errors += $5 }
    END { printf "%s %.2f %.2f %d\n", rps, p50, p99, errors }'
}

printf '\n%-6s | %12s %9s %9s %7s | %12s %9s %9s %7s | %7s\n' conns "server req/s" "p50 ms" "p99 ms" errors \
  "nginx req/s" "p50 ms" "p99 ms" errors ratio
for connections in 8 64 256; do
  read -r s_rps s_p50 s_p99 s_err < <(measure "$connections" -H "Authorization: Bearer $token" "$base$list_path")
  read -r n_rps n_p50 n_p99 n_err < <(measure "$connections" "https://127.0.0.1:$nginx_port/list.json")
  ratio="$(python3 -c "print(f'{$s_rps / $n_rps:.2f}x')")"
  printf '%-6s | %12s %9s %9s %7s | %12s %9s %9s %7s | %7s\n' "$connections" "$s_rps" "$s_p50" "$s_p99" "$s_err" \
    "$n_rps" "$n_p50" "$n_p99" "$n_err" "$ratio"
done
echo "(errors: wrk's socket errors, time-outs of 2 s included, plus non-2xx answers)"
