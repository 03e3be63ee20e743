"""Shared pieces for driving the real program: a private X display with a window manager,
WebKitWebDriver, and a throw-away home so no test touches the user's workspace."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
PROGRAM = os.path.join(BUILD, "quorvane")
# A status-notifier host on the session bus, for the tray to register with.
WATCHER = os.path.join(ROOT, "tests", "doubles", "status_notifier_watcher.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_display():
    for number in range(90, 400):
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


def element_finders(session):
    """find(selector) gives the id of the first element the CSS selector (or the XPath, when it
    starts with "//") names in the WebDriver session's page; click(selector) clicks it."""
    def find(selector):
        using = "xpath" if selector.startswith("//") else "css selector"
        found = request("POST", f"{session}/element", {"using": using, "value": selector})
        return list(found.values())[0]

    def click(selector):
        request("POST", f"{session}/element/{find(selector)}/click", {})

    return find, click


def window_state(env):
    """'viewable', 'hidden' or None when no window of the program exists."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if '"Quorvane"' in line and "1200x760" in line:
            window_id = line.split()[0]
            info = subprocess.run(["xwininfo", "-id", window_id], env=env, capture_output=True, text=True).stdout
            return "viewable" if "IsViewable" in info else "hidden"
    return None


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
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what} (last error: {last})")


class Desktop:
    """Xvfb + openbox and an environment with a private home; use as a context manager."""

    def __init__(self, automation=True):
        self.home = tempfile.mkdtemp(prefix="qv-desktop-")
        self.display = free_display()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": f":{self.display}",
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
        })
        if automation:
            self.env["QUORVANE_AUTOMATION"] = "1"
        self.processes = []

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdout=kwargs.get("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.get("stderr", subprocess.DEVNULL))
        self.processes.append(process)
        return process

    def __enter__(self):
        self.start(["Xvfb", f":{self.display}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"])
        wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{self.display}"), "Xvfb")
        self.start(["openbox"])
        return self

    def webdriver_session(self, binary=None, args=()):
        """A WebDriver session on the program, or on another WebKitGTK browser `binary`."""
        port = free_port()
        self.start(["WebKitWebDriver", f"--port={port}"])
        base = f"http://127.0.0.1:{port}"
        wait_until(lambda: request("GET", f"{base}/status", timeout=2), "WebKitWebDriver")
        session = request("POST", f"{base}/session", {
            "capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary or PROGRAM, "args": list(args)}}}
        })
        return f"{base}/session/{session['sessionId']}"

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.home, ignore_errors=True)
        return False


def start_keyring(env):
    """Starts an unlocked Secret Service in the session of `env` (its keyring lives in the private
    home) and waits until it owns its bus name: --unlock returns before that, and a call made
    earlier would start a second daemon through D-Bus activation, which has no unlocked keyring."""
    subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input="\n",
                   env=env, capture_output=True, text=True, check=False)
    subprocess.run(["gdbus", "wait", "--session", "--timeout", "30", "org.freedesktop.secrets"],
                   env=env, capture_output=True, check=True)


def set_minimize_to_tray(env, minimize_to_tray):
    """Edits the workspace's stored settings (the program writes them at its first command)."""
    path = os.path.join(env["XDG_DATA_HOME"], "com.quorvane.desktop", "workspace", "settings",
                        "workspace-settings.json")
    with open(path) as f:
        document = json.load(f)
    document["window"]["minimizeToTray"] = minimize_to_tray
    with open(path, "w") as f:
        json.dump(document, f, ensure_ascii=False, indent=2)


def answer_save_dialog(env, window, path):
    """Types `path` into the save dialog `window` (an X window id) and confirms it. Typed as keys
    of the focused window: GTK ignores keys sent to a window by name. The whole path replaces
    the proposed name, which would land in the working folder."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window], env=env, check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], env=env, check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", path], env=env, check=True)
    subprocess.run(["xdotool", "key", "Return"], env=env, check=True)


def report(checks, title):
    """Prints each (name, ok, detail) check and a summary line; the exit status of the run."""
    failed = [c for c in checks if not c[1]]
    for name, ok, detail in checks:
        print(f"{'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + detail}")
    print(f"{title}: {len(checks) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


def run_script(session, script):
    """Runs an async WebDriver script whose last argument is the completion callback."""
    return request("POST", f"{session}/execute/async", {"script": script, "args": []})


def invoke_in_page(session, command, args="{}"):
    return run_script(session,
                      "const done = arguments[0];"
                      f"window.__QUORVANE__.invoke({json.dumps(command)}, {args})"
                      ".then((v) => done({ok: v}), (e) => done({error: String(e)}));")
