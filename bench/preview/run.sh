#!/usr/bin/env bash
# Requests per second of the preview server against nginx, both serving the same folder on the
# loopback address: one 100 KB file, 32 concurrent clients, a new connection for every request.
# Usage: bench/preview/run.sh [seconds per run, default 10]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
[[ "$seconds" =~ ^[0-9]+$ ]] && (( seconds >= 1 && seconds <= 120 )) || { echo "seconds: 1 to 120" >&2; exit 2; }

need=()
command -v nginx >/dev/null || [[ -x /usr/sbin/nginx ]] || need+=(nginx)
command -v wrk >/dev/null || need+=(wrk)
if ((${#need[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

cmake --preset bench >/dev/null
cmake --build build-bench --target ovix-bench-preview-server >/dev/null

work=$(mktemp -d)
preview_pid=""
cleanup() {
  [[ -n "$preview_pid" ]] && kill "$preview_pid" 2>/dev/null || true
  [[ -f "$work/nginx.pid" ]] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/dist"
head -c 102400 /dev/urandom > "$work/dist/file.bin"
echo '<p>bench</p>' > "$work/dist/index.html"
chmod -R a+rX "$work"  # nginx workers may run as another user

# The preview server, kept running while its standard input stays open.
mkfifo "$work/hold"
build-bench/ovix-bench-preview-server "$work/dist" < "$work/hold" > "$work/preview.url" &
preview_pid=$!
exec 3> "$work/hold"
for _ in $(seq 50); do [[ -s "$work/preview.url" ]] && break; sleep 0.1; done
preview_url=$(head -n1 "$work/preview.url")
preview_url=${preview_url%/}

# nginx on a free loopback port, with the same folder as its root.
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx"
cat > "$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  sendfile on;
  keepalive_timeout 0;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/dist;
  }
}
CONF
"$nginx_bin" -c "$work/nginx.conf" -p "$work/nginx" -e "$work/nginx/error.log"
sleep 0.3

run() {  # url -> requests per second (wrk's errors go to standard error)
  local out
  out=$(wrk -t4 -c32 -d"${seconds}s" -H "Connection: close" "$1/file.bin")
  if grep -qE 'Non-2xx|Socket errors' <<<"$out"; then grep -E 'Non-2xx|Socket errors' <<<"$out" >&2; fi
  awk '/Requests\/sec/ {print $2}' <<<"$out"
}

# Rounds alternate between the two servers so that a busy moment of the machine hits both.
rounds=3
echo "100 KB file, 32 clients, one request per connection, ${rounds} rounds of ${seconds}s each, $(nproc) cores" >&2
nginx_rates=() preview_rates=()
for round in $(seq "$rounds"); do
  nginx_rates+=("$(run "http://127.0.0.1:$nginx_port")")
  preview_rates+=("$(run "$preview_url")")
  printf 'round %d: nginx %10s   preview %10s requests/s\n' "$round" "${nginx_rates[-1]}" "${preview_rates[-1]}" >&2
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
nginx_rate=$(median "${nginx_rates[@]}")
preview_rate=$(median "${preview_rates[@]}")
awk -v p="$preview_rate" -v n="$nginx_rate" 'BEGIN {
  printf "median: nginx %.0f, preview %.0f requests/s; preview / nginx = %.2f (goal: at least 0.50)\n", n, p, p / n }' >&2
