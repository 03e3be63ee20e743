#!/usr/bin/env bash
# Peak memory of `platform_announcements` and `platform_remote_config` against a loopback
# platform whose replies are 512 MB (QV_BENCH_REPLY_MB): the client stops at its reply cap, so
# the peak stays bounded whatever the reply's size (target: under 100 MB resident).
set -euo pipefail

invoke=$(realpath "${1:?usage: platform_reply_memory.sh PATH-TO-qv-invoke}")
size_mb=${QV_BENCH_REPLY_MB:-512}
source "$(dirname "$0")/python_server.sh"

start_python_server '
import http.server, socketserver, sys
size = int(sys.argv[1]) << 20
class Platform(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        head = b"{\"items\":[],\"pad\":\""
        chunk = b"x" * (1 << 20)
        try:
            self.wfile.write(head)
            for _ in range((size - len(head) - 2) >> 20):
                self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass
    def log_message(self, *args):
        pass
server = socketserver.TCPServer(("127.0.0.1", 0), Platform)
print(server.server_address[1], flush=True)
server.serve_forever()
' "$size_mb"
mkdir -p "$scratch/data"
export XDG_DATA_HOME="$scratch/data" HOME="$scratch"
"$invoke" platform_settings_update "{\"input\":{\"baseUrl\":\"http://127.0.0.1:$port\"}}" >/dev/null
for command in platform_announcements platform_remote_config; do
  /usr/bin/time -f "%M" -o "$scratch/rss" "$invoke" "$command" '{}' >"$scratch/out" 2>&1 || true
  echo "[bench] $command with a ${size_mb} MB reply: $(head -c 160 "$scratch/out")"
  echo "[bench] peak resident memory: $(( $(tail -1 "$scratch/rss") / 1024 )) MB (target: under 100 MB)"
done
