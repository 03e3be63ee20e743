#!/usr/bin/env bash
# Runs platform_concurrency_bench against a loopback platform that holds every quota request
# for 6 s and keeps each chat answer open for 8 s, and answers everything else at once. The
# platform writes how many quota requests and chat answers it holds to a file, so the bench
# measures only once the load is really in place.
set -euo pipefail

bench=$(realpath "${1:?usage: platform_concurrency.sh PATH-TO-platform_concurrency_bench}")
source "$(dirname "$0")/python_server.sh"

held_file="$scratch/held"
start_python_server '
import http.server, json, os, sys, threading, time
held_file = sys.argv[1]
held = {"quota": 0, "chat": 0}
lock = threading.Lock()
def hold(kind, change):
    with lock:
        held[kind] += change
        with open(held_file + ".new", "w") as f:
            f.write("%d %d" % (held["quota"], held["chat"]))
        os.replace(held_file + ".new", held_file)
replies = {
    "/v1/device/register": {"deviceId": "dev-bench-1", "userId": "usr-bench", "freeGranted": True},
    "/v1/device/me": {"deviceId": "dev-bench-1", "userId": "usr-bench", "creditsMilli": 5000},
    "/v1/ticket": {"ticket": "tkt-1", "expiresIn": 600},
    "/v1/quota": {"creditsMilli": 5000},
    "/v1/announcements": {"items": []},
}
class Platform(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def answer(self):
        self.rfile.read(int(self.headers.get("Content-Length") or 0))
        path = self.path.split("?")[0]
        if path == "/v1/ai/chat":
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            hold("chat", 1)
            try:
                for _ in range(8):
                    self.wfile.write(b"data: {\"delta\":\"x\"}\n\n")
                    self.wfile.flush()
                    time.sleep(1)
                self.wfile.write(b"data: {\"done\":true,\"finishReason\":\"stop\"}\n\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
            hold("chat", -1)
            self.close_connection = True
            return
        if path == "/v1/quota":
            hold("quota", 1)
            time.sleep(6)
            hold("quota", -1)
        body = json.dumps(replies.get(path, {})).encode()
        self.send_response(200 if path in replies else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    do_GET = answer
    do_POST = answer
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Platform)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
' "$held_file"
QV_BENCH_PLATFORM="http://127.0.0.1:$port" QV_BENCH_HELD_FILE="$held_file" "$bench"
