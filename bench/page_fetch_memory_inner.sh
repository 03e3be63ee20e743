#!/usr/bin/env bash
# The inside of page_fetch_memory.sh, run in its private network namespace.
set -euo pipefail

invoke=$1
size_mb=$2
ip link set lo up
ip addr add 203.0.113.7/32 dev lo
source "$(dirname "$0")/python_server.sh"

start_python_server '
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
' "$size_mb"
mkdir -p "$scratch/data"
XDG_DATA_HOME="$scratch/data" HOME="$scratch" /usr/bin/time -f "%M" -o "$scratch/rss" \
  "$invoke" jobs_fetch_page "{\"url\":\"http://203.0.113.7:$port/\"}" >/dev/null 2>"$scratch/err" || true
echo "[bench] jobs_fetch_page of a ${size_mb} MB page: $(head -c 200 "$scratch/err")"
echo "[bench] peak resident memory: $(( $(tail -1 "$scratch/rss") / 1024 )) MB (target: under 100 MB)"
