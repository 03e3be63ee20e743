#!/usr/bin/env bash
# The inside of page_fetch_memory.sh, run in its private network namespace. The page server
# sits in a second namespace behind a virtual link: the fetch refuses this machine's own
# addresses, public or not.
set -euo pipefail

invoke=$1
size_mb=$2
ip link set lo up
source "$(dirname "$0")/../tests/jobs/site_network.sh"
start_site_network 203.0.113.7
scratch=$(mktemp -d /tmp/qv-page-bench.XXXXXX)
server=
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  kill "$sites" 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

nsenter --net=/proc/$sites/ns/net python3 -c '
import http.server, socketserver, sys
size = int(sys.argv[1]) << 20
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        chunk = b"x" * (1 << 20)
        try:
            for _ in range(size >> 20):
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass
    def log_message(self, *args):
        pass
server = socketserver.TCPServer(("203.0.113.7", 0), Page)
print(server.server_address[1], flush=True)
server.serve_forever()
' "$size_mb" > "$scratch/port" &
server=$!
for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
port=$(cat "$scratch/port")
mkdir -p "$scratch/data"
XDG_DATA_HOME="$scratch/data" HOME="$scratch" /usr/bin/time -f "%M" -o "$scratch/rss" \
  "$invoke" jobs_fetch_page "{\"url\":\"http://203.0.113.7:$port/\"}" >/dev/null 2>"$scratch/err" || true
echo "[bench] jobs_fetch_page of a ${size_mb} MB page: $(head -c 200 "$scratch/err")"
echo "[bench] peak resident memory: $(( $(tail -1 "$scratch/rss") / 1024 )) MB (target: under 100 MB)"
