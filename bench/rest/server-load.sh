#!/usr/bin/env bash
# The reference server under concurrent keep-alive clients: GET
# "authenticated_user" with 1, 8 and 64 connections, measured by wrk against
# a freshly started server with the demo seed on a loopback port.
#
#   bench/rest/server-load.sh            # 10 s per row
#   VESK_BENCH_DURATION=30 bench/rest/server-load.sh
#
# Needs a build (scripts/build), curl and wrk (Debian package "wrk"); without
# wrk it says so and skips. VESK_BENCH_SERVER_DIR puts the server's database
# elsewhere (e.g. /dev/shm).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${VESK_BUILD_DIR:-$top/build}
duration=${VESK_BENCH_DURATION:-10}

if ! command -v wrk >/dev/null 2>&1; then
  echo "server-load: wrk is not installed (apt-get install wrk); skipping."
  exit 0
fi
if ! command -v curl >/dev/null 2>&1; then
  echo "server-load: curl is not installed; skipping."
  exit 0
fi
server="$build/configurator-server"
if [ ! -x "$server" ]; then
  echo "server-load: $server is not built; run scripts/build first." >&2
  exit 1
fi

work=$(mktemp -d "${VESK_BENCH_SERVER_DIR:-${TMPDIR:-/tmp}}/vesk-server-load-XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The demo users with a low hash cost: the figures are about serving, not logging in.
"$server" --host 127.0.0.1 --port 0 --db "$work/server.db" --seed "$top/server/demo-seed.json" \
  --hash-iterations 1000 >"$work/stdout" 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 200); do
  port=$(sed -n 's/^listening on .*:\([0-9][0-9]*\)$/\1/p' "$work/stdout")
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "server-load: the server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "server-load: the server did not report its port" >&2
  exit 1
fi
base="http://127.0.0.1:$port/api"

token=$(curl -sS --fail -d "email=marta.ibarra@demo.vesk" -d "password=demo-editor-1" "$base/authenticate" |
  sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p')
if [ -z "$token" ]; then
  echo "server-load: the demo login was refused" >&2
  exit 1
fi

echo "GET authenticated_user, keep-alive, ${duration} s per row, $(nproc) cores"
echo
echo "| connections | requests/s | p50 | p75 | p99 | max | errors |"
echo "|---:|---:|---:|---:|---:|---:|---:|"
status=0
for connections in 1 8 64; do
  threads=$((connections < 4 ? connections : 4))
  out=$(wrk -t"$threads" -c"$connections" -d"${duration}s" --latency \
    -H "Authorization: Bearer $token" "$base/authenticated_user")
  rate=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p75=$(awk '$1 == "75%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  max=$(awk '$1 == "Latency" {print $4; exit}' <<<"$out")
  non2xx=$(awk '/Non-2xx or 3xx responses:/ {print $NF}' <<<"$out")
  socket=$(awk '/Socket errors:/ {gsub(",", ""); print $4 + $6 + $8 + $10}' <<<"$out")
  errors=$((${non2xx:-0} + ${socket:-0}))
  [ "$errors" -eq 0 ] || status=1
  echo "| $connections | $rate | $p50 | $p75 | $p99 | $max | $errors |"
done
if grep -q "\[error\]" "$work/server.log"; then
  echo
  echo "server-load: the server logged errors:" >&2
  grep "\[error\]" "$work/server.log" >&2
  status=1
fi
exit "$status"
