#!/usr/bin/env python3
"""Closing the real program while an AI answer still streams: the platform keeps the chat
answer open for a minute, the window is closed a moment after the stream starts, and the
process must end long before the answer would, leaving no half-written file in the workspace.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import http.server
import json
import os
import subprocess
import threading
import time

from desktop_harness import Desktop, invoke_in_page, report, wait_until
from desktop_smoke import qv_invoke

STREAM_SECONDS = 60


class SlowPlatform(http.server.ThreadingHTTPServer):
    """A loopback platform whose chat answer sends one piece, then only keep-alive comments for
    STREAM_SECONDS."""

    def __init__(self):
        self.chat_started = threading.Event()
        server = self
        replies = {
            "/v1/config": {"payload": {}, "version": 1},
            "/v1/device/register": {"deviceId": "dev-quit-0001", "userId": "usr-quit", "freeGranted": True},
            "/v1/device/me": {"deviceId": "dev-quit-0001", "userId": "usr-quit", "creditsMilli": 5000},
            "/v1/device/heartbeat": {"onlineCount": 1, "creditsMilli": 5000, "planId": None},
            "/v1/ticket": {"ticket": "tkt-1", "expiresIn": 600},
        }

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def answer(self):
                self.rfile.read(int(self.headers.get("Content-Length") or 0))
                path = self.path.split("?")[0]
                if path == "/v1/ai/chat":
                    self.send_response(200)
                    self.send_header("Content-Type", "text/event-stream")
                    self.send_header("Connection", "close")
                    self.end_headers()
                    try:
                        self.wfile.write(b'data: {"delta":"slow"}\n\n')
                        self.wfile.flush()
                        server.chat_started.set()
                        for _ in range(STREAM_SECONDS):
                            time.sleep(1)
                            self.wfile.write(b": still here\n\n")
                            self.wfile.flush()
                    except (BrokenPipeError, ConnectionResetError):
                        pass
                    self.close_connection = True
                    return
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

        super().__init__(("127.0.0.1", 0), Handler)
        self.daemon_threads = True
        threading.Thread(target=self.serve_forever, daemon=True).start()


def children(pid):
    """The process ids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == pid:
                    found.append(int(entry))
            except (OSError, IndexError):
                pass
    return found


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def main():
    checks = []
    with Desktop() as desktop:
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input="\n",
                       env=desktop.env, capture_output=True, text=True, check=False)
        platform = SlowPlatform()
        qv_invoke(desktop.env, "platform_settings_update",
                  {"input": {"baseUrl": f"http://127.0.0.1:{platform.server_address[1]}"}})
        settings = os.path.join(desktop.env["XDG_DATA_HOME"], "com.quorvane.desktop", "workspace",
                                "settings", "workspace-settings.json")
        with open(settings) as f:
            document = json.load(f)
        document["window"]["minimizeToTray"] = False
        with open(settings, "w") as f:
            json.dump(document, f, ensure_ascii=False, indent=2)

        session = desktop.webdriver_session()
        driver = desktop.processes[-1].pid
        program = wait_until(lambda: next((c for c in children(driver) if running(c)), None), "the program")
        started = wait_until(lambda: invoke_in_page(session, "start_ai_prompt_stream",
                                                    '{input: {provider: "p", prompt: "x"}}'),
                             "the stream's start")
        checks.append(("the stream starts", "ok" in started, repr(started)[:200]))
        checks.append(("the platform streams the answer", platform.chat_started.wait(30), ""))

        closed_at = time.time()
        subprocess.run(["wmctrl", "-c", "Quorvane"], env=desktop.env, check=False)
        try:
            ended = wait_until(lambda: not running(program), "the program's end", STREAM_SECONDS - 20)
        except AssertionError:
            ended = False
        took = time.time() - closed_at
        checks.append(("closing during the stream ends the program before the stream ends", bool(ended),
                       f"{took:.1f} s"))
        leftovers = [os.path.join(top, name) for top, _, names in os.walk(desktop.env["XDG_DATA_HOME"])
                     for name in names if name.endswith(".tmp")]
        checks.append(("nothing is left half-written", not leftovers, repr(leftovers)))
        print(f"closed during a stream: the program ended {took:.1f} s after the close")
    return report(checks, "quit during stream")


if __name__ == "__main__":
    raise SystemExit(main())
