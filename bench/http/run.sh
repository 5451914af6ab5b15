#!/usr/bin/env bash
# Throughput and memory of tolvane-http against a local nginx (started here, on 127.0.0.1, with a
# configuration of its own in a scratch directory):
#   1. 2,000 GET lines over kept-alive connections, against curl fetching the same 2,000 URLs in
#      one invocation; target: tolvane-http within 1.5 times curl's wall time.
#   2. Peak resident memory while replies of 5 MiB (text and binary) pass through; target 40 MB.
# Usage: bench/http/run.sh [path/to/tolvane-http]   (default: build/tolvane-http)
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/tolvane-http}")
requests=2000
big_requests=20
runs=3

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

nginx=$(command -v nginx || echo /usr/sbin/nginx)
if [ ! -x "$nginx" ]; then
  echo "bench-http: installing nginx"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nginx
fi
[ -x "$binary" ] || { echo "bench-http: no tolvane-http at $binary (build it first)" >&2; exit 1; }

work=$(mktemp -d)
nginx_pid=
cleanup() {
  if [ -n "$nginx_pid" ]; then kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Workers may run as another user: the scratch tree must be readable by everyone.
chmod 755 "$work"
mkdir -p "$work/www" "$work/temp"
printf '{"id":42,"name":"tolvane","tags":["http","bench"],"ok":true}\n' >"$work/www/small.json"
head -c 5242880 < <(yes 'The quick brown fox jumps over the lazy dog; 0123456789.') >"$work/www/big.txt"
head -c 5242880 /dev/urandom >"$work/www/big.bin"
chmod -R a+rX "$work/www"

start_nginx() {
  local port=$1
  cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  keepalive_requests 100000;
  keepalive_timeout 60s;
  types { application/json json; text/plain txt; application/octet-stream bin; }
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
  "$nginx" -p "$work" -e "$work/error.log" -c "$work/nginx.conf" &
  nginx_pid=$!
  for _ in $(seq 50); do
    if curl -sf -o /dev/null "http://127.0.0.1:$port/small.json"; then return 0; fi
    if ! kill -0 "$nginx_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=
  return 1
}

port=
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  if start_nginx "$candidate"; then port=$candidate; break; fi
done
[ -n "$port" ] || { echo "bench-http: nginx did not start" >&2; cat "$work/error.log" >&2; exit 1; }
base="http://127.0.0.1:$port"

seq "$requests" | awk -v base="$base" '{
  printf "{\"id\":%d,\"input\":{\"method\":\"GET\",\"url\":\"%s/small.json?i=%d\",\"headers\":[],\"timeout\":30}}\n", $1, base, $1
}' >"$work/small.jsonl"
seq "$requests" | awk -v base="$base" '{
  printf "url = \"%s/small.json?i=%d\"\noutput = \"/dev/null\"\n", base, $1
}' >"$work/curl.conf"
seq "$big_requests" | awk -v base="$base" '{
  file = ($1 % 2) ? "big.txt" : "big.bin"
  printf "{\"id\":%d,\"input\":{\"method\":\"GET\",\"url\":\"%s/%s\",\"headers\":[],\"timeout\":30}}\n", $1, base, file
}' >"$work/big.jsonl"

now() { date +%s%N; }

# Wall time in ms of the best of $runs runs of the given command; its output goes to $work/out.
best_ms() {
  local best= start elapsed
  for _ in $(seq "$runs"); do
    start=$(now)
    "$@" >"$work/out"
    elapsed=$((($(now) - start) / 1000000))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}

# Every line answered with a response, none with an error.
check_replies() {
  local expected=$1 answered
  answered=$(grep -c '^{"id":[0-9]*,"response":{' "$work/out" || true)
  if [ "$answered" -ne "$expected" ]; then
    echo "bench-http: $answered of $expected lines answered with a response" >&2
    grep -m 3 '"error"' "$work/out" >&2 || true
    exit 1
  fi
}

run_tolvane() { "$binary" <"$1"; }
run_curl() { curl --no-progress-meter -K "$work/curl.conf"; }

tolvane_ms=$(best_ms run_tolvane "$work/small.jsonl")
check_replies "$requests"
curl_ms=$(best_ms run_curl)

/usr/bin/time -f '%M' -o "$work/rss.small" "$binary" <"$work/small.jsonl" >/dev/null
/usr/bin/time -f '%M' -o "$work/rss.big" "$binary" <"$work/big.jsonl" >"$work/out"
check_replies "$big_requests"
big_bytes=$(wc -c <"$work/out")

awk -v t="$tolvane_ms" -v c="$curl_ms" -v n="$requests" -v small="$(cat "$work/rss.small")" \
  -v big="$(cat "$work/rss.big")" -v bn="$big_requests" -v bb="$big_bytes" 'BEGIN {
  ratio = t / (c > 0 ? c : 1)
  printf "GET lines:      %d, best of 3\n", n
  printf "tolvane-http:   %d ms (%.0f requests/s)\n", t, n * 1000 / (t > 0 ? t : 1)
  printf "curl:           %d ms\n", c
  printf "ratio:          %.2f (target <= 1.5) %s\n", ratio, ratio <= 1.5 ? "ok" : "OVER"
  printf "peak RSS:       %.1f MB over the %d small replies\n", small / 1024, n
  printf "peak RSS:       %.1f MB with %d replies of 5 MiB (%.0f MB of reply lines) (target <= 40 MB) %s\n",
    big / 1024, bn, bb / 1048576, big / 1024 <= 40 ? "ok" : "OVER"
}'
