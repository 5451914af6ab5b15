#!/usr/bin/env bash
# Peak resident memory of tolvane-http while it takes one large request line, for the shapes that
# cost the most memory per byte of line: long arrays of the smallest values, nested containers,
# objects with many members, request headers by the million, big strings. Each run feeds the large
# line and then a small one (whose reply shows the run went on), and prints the peak resident set
# (as /usr/bin/time measures it) against the line's length; the target is at most 10 times.
# Requests go to a closed port on 127.0.0.1, so nothing leaves the machine.
# Usage: bench/headless/line_memory.sh [path/to/tolvane-http] [line bytes, default 28000000]
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/tolvane-http}")
size=${2:-28000000}
target=10
seconds=60  # for one run
[ -x "$binary" ] || { echo "line_memory: no tolvane-http at $binary (build it first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "line_memory: /usr/bin/time is needed (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
url="http://127.0.0.1:9/"

# Writes `text` `count` times, with nothing between the copies.
repeat() {
  local text=$1 count=$2
  [ "$count" -gt 0 ] || return 0
  { yes -- "$text" || true; } | head -n "$count" | tr -d '\n'
}

# An `id` array of copies of `element` filling about `size` bytes: {"id":[e,e,...,e]}
id_array() {
  local element=$1
  local count=$(((size - 10) / (${#element} + 1)))
  printf '{"id":['
  repeat "$element," $((count - 1))
  printf '%s]}' "$element"
}

nested_chain() {
  local depth=$1
  printf '%*s' "$depth" '' | tr ' ' '['
  printf '%*s' "$depth" '' | tr ' ' ']'
}

# `count` bytes of x.
text_of() {
  head -c "$1" /dev/zero | tr '\0' x
}

# An object of distinct members out of byte order: {"id":{"9999999":0,"9999998":0,...}}
distinct_members() {
  local count=$(((size - 10) / 12))
  printf '{"id":{'
  seq -f '"%07.0f":0' "$count" -1 1 | paste -sd, | tr -d '\n'
  printf '}}'
}

request() {
  local url=$1 members=$2
  printf '{"id":1,"input":{"method":"POST","url":"%s","timeout":5,%s}}' "$url" "$members"
}

headers() {
  local count=$(((size - 120) / 10))
  printf '"headers":['
  repeat '["a","b"],' $((count - 1))
  printf '["a","b"]]'
}

write_shape() {
  case $1 in
    numbers) id_array 1 ;;
    empty-strings) id_array '""' ;;
    empty-arrays) id_array '[]' ;;
    empty-objects) id_array '{}' ;;
    one-element-arrays) id_array '[0]' ;;
    one-member-objects) id_array '{"a":0}' ;;
    nested-arrays) id_array "$(nested_chain 500)" ;;
    distinct-members) distinct_members ;;
    repeated-members)
      printf '{"id":{'
      repeat '"a":0,' $(((size - 10) / 6 - 1))
      printf '"a":0}}'
      ;;
    id-string) printf '{"id":"%s"}' "$(text_of $((size - 10)))" ;;
    # the engine refuses the URL before it takes the headers: the line and the record alone
    header-pairs-read) request "http://" "$(headers)" ;;
    header-pairs-sent) request "$url" "$(headers)" ;;
    input-junk) request "$url" "\"headers\":[],\"junk\":[$(repeat '1,' $(((size - 140) / 2)))1]" ;;
    redact-values) request "$url" "\"headers\":[],\"redactValues\":[$(repeat '"",' $(((size - 140) / 3)))\"\"]" ;;
    body) request "$url" "\"headers\":[],\"body\":\"$(text_of $((size - 120)))\"" ;;
    # the smallest parts a multipart body can have, as objects and as arrays
    multipart-objects)
      request "$url" "\"headers\":[],\"multipart\":[$(repeat '{"key":"","value":"","type":""},' $(((size - 140) / 32)))[\"\",\"\",\"\"]]"
      ;;
    multipart-arrays)
      request "$url" "\"headers\":[],\"multipart\":[$(repeat '["","",""],' $(((size - 140) / 12)))[\"\",\"\",\"\"]]"
      ;;
  esac
}

shapes=(numbers empty-strings empty-arrays empty-objects one-element-arrays one-member-objects
  nested-arrays distinct-members repeated-members id-string header-pairs-read header-pairs-sent
  input-junk redact-values body multipart-objects multipart-arrays)

printf '%-20s %12s %10s %8s  %s\n' shape "line bytes" "peak MB" "peak/line" "next line"
idle_kb=$(printf '{"id":0}\n' | /usr/bin/time -f %M "$binary" 2>&1 >/dev/null | tail -n 1)
printf '%-20s %12s %10.1f %8s\n' "(idle process)" 0 "$(echo "$idle_kb / 1024" | bc -l)" -
worst=0
for shape in "${shapes[@]}"; do
  write_shape "$shape" >"$work/line"
  printf '\n{"id":"next"}\n' >>"$work/line"
  bytes=$(head -n 1 "$work/line" | wc -c)
  bytes=$((bytes - 1))
  status=0
  /usr/bin/time -f %M -o "$work/peak" timeout "$seconds" "$binary" <"$work/line" >"$work/out" \
    2>"$work/err" || status=$?
  peak_kb=$(tail -n 1 "$work/peak")
  ratio=$(echo "$peak_kb * 1024 / $bytes" | bc -l)
  answered=no
  if tail -n 1 "$work/out" | grep -q '"id":"next"'; then answered=yes; fi
  if [ "$status" -eq 124 ]; then answered="no: did not finish in $seconds s"; fi
  printf '%-20s %12d %10.1f %8.2f  %s\n' "$shape" "$bytes" "$(echo "$peak_kb / 1024" | bc -l)" \
    "$ratio" "$answered"
  worst=$(echo "if ($ratio > $worst) $ratio else $worst" | bc -l)
done
printf 'worst peak/line: %.2f (target: at most %d)\n' "$worst" "$target"
