#!/usr/bin/env python3
"""Desktop smoke test: the real program under Xvfb, driven by WebKitWebDriver.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that). It checks that the page
reaches the host through the bridge and shows the version in its about dialog, that unknown commands fail with the
host's message, that the window is 1200x760 and cannot be made smaller, and writes a
screenshot of the window under build/.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
PROGRAM = os.path.join(BUILD, "quorvane")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_display():
    for number in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise RuntimeError("no free X display")


def request(method, url, body=None, timeout=60):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as response:
            return json.loads(response.read().decode())["value"]
    except urllib.error.HTTPError as error:
        raise RuntimeError(f"{method} {url}: {error.code} {error.read().decode()[:300]}") from None


def wait_until(predicate, what, seconds=30):
    deadline = time.time() + seconds
    last = None
    while time.time() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # the page may still be loading
            last = error
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what} (last error: {last})")


def window_geometry(env):
    ids = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    for line in ids.splitlines():
        if '"Quorvane"' in line:
            window_id = line.split()[0]
            info = subprocess.run(["xwininfo", "-id", window_id], env=env, capture_output=True, text=True).stdout
            values = {}
            for row in info.splitlines():
                row = row.strip()
                if row.startswith("Width:"):
                    values["width"] = int(row.split()[1])
                if row.startswith("Height:"):
                    values["height"] = int(row.split()[1])
            if values.get("width", 0) > 100:
                return window_id, values["width"], values["height"]
    return None


def main():
    failures = []
    home = tempfile.mkdtemp(prefix="qv-smoke-")
    display = free_display()
    env = dict(os.environ)
    env.update({
        "DISPLAY": f":{display}",
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
        "QUORVANE_AUTOMATION": "1",
        "GDK_BACKEND": "x11",
        "NO_AT_BRIDGE": "1",
    })
    processes = []
    try:
        processes.append(subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{display}"), "Xvfb")
        processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        port = free_port()
        processes.append(subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        base = f"http://127.0.0.1:{port}"
        wait_until(lambda: request("GET", f"{base}/status", timeout=2), "WebKitWebDriver")

        session = request("POST", f"{base}/session", {
            "capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": PROGRAM, "args": []}}}
        })
        sid = session["sessionId"]
        s = f"{base}/session/{sid}"

        def find(selector):
            found = request("POST", f"{s}/element", {"using": "css selector", "value": selector})
            return list(found.values())[0]

        # The about dialog shows the version the page learned from the host.
        def version_text():
            text = request("GET", f"{s}/element/{find('[data-testid=about-version]')}/text")
            return text if text != "暂无" else None

        try:
            about = wait_until(lambda: find("[data-testid=about-button]"), "the about button")
            request("POST", f"{s}/element/{about}/click", {})
            text = wait_until(version_text, "the version in the about dialog")
        except AssertionError:
            print("page source:", request("GET", f"{s}/source")[:2000])
            print("url:", request("GET", f"{s}/url"))
            raise
        if text != "1.8.12":
            failures.append(f"version text is {text!r}")
        start_url = request("GET", f"{s}/url")
        if not start_url.endswith("/dashboard"):
            failures.append(f"the start page is {start_url!r}, not the dashboard")

        rejected = request("POST", f"{s}/execute/async", {
            "script": "const done = arguments[0]; window.__QUORVANE__.invoke('no_such_command', {})"
                      ".then(() => done('resolved'), (e) => done(String(e)));",
            "args": []})
        if rejected != "Command no_such_command not found":
            failures.append(f"unknown command answered {rejected!r}")

        bootstrap = request("POST", f"{s}/execute/async", {
            "script": "const done = arguments[0]; window.__QUORVANE__.invoke('get_bootstrap_context', {})"
                      ".then((v) => done(v.runtimeMode + '|' + v.limitations.length), (e) => done('error ' + e));",
            "args": []})
        if bootstrap != "webkitgtk|0":
            failures.append(f"bootstrap through the bridge gave {bootstrap!r}")

        geometry = wait_until(lambda: window_geometry(env), "the main window")
        window_id, width, height = geometry
        if (width, height) != (1200, 760):
            failures.append(f"window opened at {width}x{height}")
        subprocess.run(["wmctrl", "-i", "-r", window_id, "-e", "0,-1,-1,700,400"], env=env)
        time.sleep(1.0)
        _, width, height = window_geometry(env)
        if width < 1200 or height < 760:
            failures.append(f"window could be made smaller: {width}x{height}")

        os.makedirs(BUILD, exist_ok=True)
        shot = os.path.join(BUILD, "desktop-smoke.png")
        subprocess.run(["import", "-window", window_id, shot], env=env, check=False)
        request("DELETE", s)
    finally:
        for process in reversed(processes):
            process.terminate()
        for process in reversed(processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(home, ignore_errors=True)

    for failure in failures:
        print(f"FAIL: {failure}")
    passed = 5 - len(failures) if len(failures) <= 5 else 0
    print(f"desktop smoke: {passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
