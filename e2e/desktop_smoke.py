#!/usr/bin/env python3
"""Desktop smoke test: the real program under Xvfb, driven by WebKitWebDriver.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that). It checks that the page
reaches the host through the bridge and shows the version in its about dialog, that the
permission check refuses what is not granted with its exact text, that the window is 1200x760
and cannot be made smaller, that an edit typed into the resume editor reaches the database after
the save pause, that the live preview is fitted by measuring in the window's own engine, that
the stored language and theme are applied at start, that the pages' security policy keeps an
avatar stored at an outside address from being fetched, that window.confirm answers false at
once, that the set-up's platform threads fetch the configuration and send a heartbeat to the
workspace's platform after their first delays, and writes screenshots of the window under build/.
"""
import glob
import http.server
import json
import os
import subprocess
import sys
import threading
import time

from desktop_harness import BUILD, PROGRAM, ROOT, Desktop, invoke_in_page, report, request, run_script, wait_until

QV_INVOKE = os.path.join(BUILD, "qv-invoke")


def qv_invoke(env, command, args):
    """Runs one command against the same workspace as the window, outside it."""
    done = subprocess.run([QV_INVOKE, command, json.dumps(args)], env=env, capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


class RecordingServer(http.server.ThreadingHTTPServer):
    """A loopback image server that records every path asked of it."""

    def __init__(self):
        self.paths = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.paths.append(self.path)
                body = b'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"/>'
                self.send_response(200)
                self.send_header("Content-Type", "image/svg+xml")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()


class PlatformServer(http.server.ThreadingHTTPServer):
    """A loopback platform that answers the configuration, registration, device check and
    heartbeat, and records when each path was asked for."""

    def __init__(self):
        self.asked = []
        server = self
        replies = {
            "/v1/config": {"payload": {}, "version": 1},
            "/v1/device/register": {"deviceId": "dev-smoke-0001", "userId": "usr-smoke", "freeGranted": True},
            "/v1/device/me": {"deviceId": "dev-smoke-0001", "userId": "usr-smoke", "creditsMilli": 0},
            "/v1/device/heartbeat": {"onlineCount": 1, "creditsMilli": 0, "planId": None},
        }

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                self.rfile.read(int(self.headers.get("Content-Length") or 0))
                path = self.path.split("?")[0]
                server.asked.append((path, time.time()))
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
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def first(self, path):
        return next((at for asked, at in self.asked if asked == path), None)


def with_avatar(document, avatar):
    """The save_document input of a stored document, its personal info carrying the avatar."""
    sections = []
    for section in document["sections"]:
        content = json.loads(section["contentJson"] or "{}")
        if section["sectionType"] == "personal_info":
            content = {**content, "fullName": "Smoke Person", "avatar": avatar}
        sections.append({key: section[key] for key in ("id", "documentId", "sectionType", "title", "sortOrder",
                                                       "visible", "createdAtEpochMs", "updatedAtEpochMs")}
                        | {"content": content})
    keys = ("id", "title", "template", "language", "themeJson", "targetJobTitle", "targetCompany")
    return {"input": {key: document[key] for key in keys} | {"sections": sections}}


def window_geometry(env):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if '"Quorvane"' in line:
            window_id = line.split()[0]
            info = subprocess.run(["xwininfo", "-id", window_id], env=env, capture_output=True, text=True).stdout
            size = {}
            for row in info.splitlines():
                key, _, value = row.strip().partition(":")
                if key in ("Width", "Height"):
                    size[key] = int(value)
            if size.get("Width", 0) > 100:
                return window_id, size["Width"], size["Height"]
    return None


def children_of(pid):
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    name, rest = f.read().rsplit(")", 1)
                fields = rest.split()
                if int(fields[1]) == pid:
                    found[int(entry)] = (name.split("(", 1)[1], fields[0])
            except (OSError, IndexError, ValueError):
                pass
    return found


def program_pid():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == os.path.realpath(PROGRAM):
                    return int(entry)
            except OSError:
                pass
    return None


def web_processes(program):
    """Live (not zombie) web-content processes of the program."""
    return {pid for pid, (name, state) in children_of(program).items()
            if name.startswith("WebKitWebProces") and state != "Z"}


def main():
    checks = []

    def check(name, ok, detail=""):
        checks.append((name, ok, detail))

    with Desktop() as desktop:
        # A resume stored before the window opens, so the dashboard lists it; its avatar lives at
        # a loopback address the page must never reach.
        images = RecordingServer()
        avatar = f"http://127.0.0.1:{images.server_address[1]}/avatar.svg"
        created = qv_invoke(desktop.env, "create_document", {"input": {"title": "Smoke resume"}})
        qv_invoke(desktop.env, "save_document", with_avatar(created, avatar))
        summary_id = next(s["id"] for s in created["sections"] if s["sectionType"] == "summary")
        # English and the dark theme are stored before the start, so the window must apply them.
        qv_invoke(desktop.env, "update_workspace_appearance_settings", {"input": {
            "locale": "en", "theme": "dark", "autoSave": True, "autoSaveIntervalMs": 500,
            "rememberWindowState": True, "minimizeToTray": True}})
        # The device key needs a Secret Service; this session's keyring lives in the private home.
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input="\n",
                       env=desktop.env, capture_output=True, text=True, check=False)
        platform = PlatformServer()
        qv_invoke(desktop.env, "platform_settings_update",
                  {"input": {"baseUrl": f"http://127.0.0.1:{platform.server_address[1]}"}})
        started = time.time()
        session = desktop.webdriver_session()

        def page_value(expression):
            return request("POST", f"{session}/execute/sync", {"script": f"return {expression};", "args": []})

        applied = wait_until(lambda: page_value(
            "[document.documentElement.lang, document.documentElement.classList.contains('dark'),"
            " !!document.querySelector('[data-testid=about-button][aria-label=About]')]") == ["en", True, True],
            "the stored language and theme", 20)
        check("the stored language and theme are applied at start", bool(applied))
        answer = page_value("[typeof window.confirm('Delete?'), window.confirm('Delete?')]")
        check("window.confirm answers false at once, never a promise", answer == ["boolean", False], repr(answer))
        # Fetched pages are judged in a module worker: it must start from the program's own scheme.
        worker = os.path.basename(glob.glob(os.path.join(ROOT, "dist", "assets", "pageJudge.worker-*.js"))[0])
        page = {"status": 200, "contentType": "text/html", "finalUrl": "https://jobs.example/1",
                "requestedUrl": "https://jobs.example/1",
                "body": '<div class="job-desc"><p>岗位职责：负责数据分析报表</p></div>'}
        sites = {"manualOnlySites": [], "loginPages": [], "excludedJobBoards": [], "ncssHost": ""}
        judged = run_script(session, "const done = arguments[0];"
                            f"const worker = new Worker(new URL('/assets/{worker}', location.href), {{type: 'module'}});"
                            "worker.onmessage = (event) => done(event.data);"
                            "worker.onerror = () => done('the worker did not start');"
                            f"worker.postMessage({json.dumps({'page': page, 'sites': sites}, ensure_ascii=False)});")
        check("a fetched page is judged in a worker inside the program",
              judged == {"accepted": True, "title": "", "text": "岗位职责：负责数据分析报表"}, repr(judged))

        def find(selector):
            found = request("POST", f"{session}/element", {"using": "css selector", "value": selector})
            return list(found.values())[0]

        def click(selector):
            request("POST", f"{session}/element/{find(selector)}/click", {})

        # An edit typed into the editor is in the database after the save pause.
        wait_until(lambda: click("[data-testid=resume-card]") or True, "the resume card on the dashboard")
        card = f'[data-section-id="{summary_id}"]'
        wait_until(lambda: click(f'{card} button[aria-label="Expand section"]') or True, "the summary card in the editor")
        typed = "在真实窗口里输入的简介"
        request("POST", f"{session}/element/{find(card + ' textarea')}/value", {"text": typed})

        def stored_summary():
            document = qv_invoke(desktop.env, "get_document", {"documentId": created["id"]})
            section = next(s for s in document["sections"] if s["id"] == summary_id)
            return json.loads(section["contentJson"]).get("text") == typed

        stored = wait_until(stored_summary, "the typed summary in the database", 10)
        check("an edit typed into the editor reaches the database", stored)
        # The preview draws the personal info with its avatar element, and the policy keeps the
        # outside address from being fetched: the image stays empty and the server is never asked.
        drawn = wait_until(lambda: page_value(
            f"Array.from(document.querySelectorAll('img')).filter((i) => i.src === {json.dumps(avatar)})"
            ".map((i) => i.complete && i.naturalWidth)"), "the avatar element in the preview", 20)
        time.sleep(1.0)
        check("an avatar at an outside address draws nothing and is never requested",
              all(width == 0 for width in drawn) and images.paths == [], repr((drawn, images.paths)))
        images.shutdown()
        window = window_geometry(desktop.env)
        if window:
            os.makedirs(BUILD, exist_ok=True)
            subprocess.run(["import", "-window", window[0], os.path.join(BUILD, "desktop-editor.png")], env=desktop.env, check=False)
        # The live preview is fitted by measuring the print document in a hidden frame of the
        # window's own engine: the short resume is spread beyond its stored line spacing.
        def fitted_line_spacing():
            sheet = find("[data-testid=preview-sheet]")
            if request("GET", f"{session}/element/{sheet}/attribute/data-fit") != "fitted":
                return None
            return float(request("GET", f"{session}/element/{sheet}/attribute/data-line-spacing"))

        spacing = wait_until(fitted_line_spacing, "the fitted live preview", 30)
        stored_spacing = 1.5  # the theme a new document starts with
        check("the live preview is measured and fitted in the real window", spacing > stored_spacing, repr(spacing))
        click('a[aria-label="Back to dashboard"]')

        # The about dialog shows the version the page learned from the host.
        def version_text():
            text = request("GET", f"{session}/element/{find('[data-testid=about-version]')}/text")
            return text if text != "N/A" else None

        about = wait_until(lambda: find("[data-testid=about-button]"), "the about button")
        request("POST", f"{session}/element/{about}/click", {})
        text = wait_until(version_text, "the version in the about dialog")
        check("about dialog shows the version from the host", text == "1.8.12", repr(text))
        start_url = request("GET", f"{session}/url")
        check("the start page is the dashboard", start_url.endswith("/dashboard"), repr(start_url))

        # The permission check answers before anything runs: a name outside the table and a
        # facility command that is not granted are refused, and so are the secret commands,
        # which stay the host's own.
        for key in ["no_such_command", "plugin:process|exit", "read_secret_value"]:
            answer = invoke_in_page(session, key, '{"key":"provider.openai.api_key"}')
            check(f"{key} is refused by the permission check",
                  answer == {"error": f"Command {key} not allowed by ACL"}, repr(answer))
        answer = invoke_in_page(session, "plugin:updater|check")
        check("a granted facility command that is not provided is not found",
              answer == {"error": "Command check not found"}, repr(answer))
        answer = invoke_in_page(session, "plugin:opener|open_url", '{"url":"file:///etc/passwd","with":null}')
        check("the opener refuses addresses outside its scope",
              answer == {"error": "Not allowed to open url file:///etc/passwd"}, repr(answer))
        answer = invoke_in_page(session, "get_document", '{"documentId":5}')
        check("argument failures reach the page with their exact text",
              answer == {"error": "invalid args `documentId` for command `get_document`: "
                                  "invalid type: integer `5`, expected a string"}, repr(answer))

        answer = invoke_in_page(session, "get_bootstrap_context")
        ok = isinstance(answer.get("ok"), dict) and answer["ok"].get("appVersion") == "1.8.12"
        check("bootstrap context through the bridge", ok, repr(answer))

        window_id, width, height = wait_until(lambda: window_geometry(desktop.env), "the main window")
        check("window opens at 1200x760", (width, height) == (1200, 760), f"{width}x{height}")
        subprocess.run(["wmctrl", "-i", "-r", window_id, "-e", "0,-1,-1,700,400"], env=desktop.env)
        time.sleep(1.0)
        _, width, height = window_geometry(desktop.env)
        check("window cannot be made smaller", width >= 1200 and height >= 760, f"{width}x{height}")

        beat = wait_until(lambda: platform.first("/v1/device/heartbeat"), "the first heartbeat", 30)
        fetched = platform.first("/v1/config")
        # The first delays are 5 s and 8 s and the intervals 6 h and 90 s: a request within 30 s
        # is the first-delay one however slowly a loaded machine starts the program.
        check("the set-up's threads fetch the configuration and beat after their first delays",
              fetched is not None and fetched - started < 30 and beat - started < 30,
              f"config after {fetched and round(fetched - started, 1)} s, heartbeat after {round(beat - started, 1)} s")

        os.makedirs(BUILD, exist_ok=True)
        subprocess.run(["import", "-window", window_id, os.path.join(BUILD, "desktop-smoke.png")],
                       env=desktop.env, check=False)
        # Restart re-executes the same process: the window comes back as a new one.
        try:
            request("POST", f"{session}/execute/sync",
                    {"script": "window.__QUORVANE__.invoke('restart_app', {}); return true;", "args": []})
        except RuntimeError:
            pass  # the page may be gone before the script's answer is sent
        program = program_pid()
        before = web_processes(program)
        restarted = wait_until(lambda: (after := web_processes(program)) and not (after & before),
                               "new web processes after restart_app", 30)
        reopened = wait_until(lambda: window_geometry(desktop.env), "the window after restart_app", 30)
        check("restart_app starts the program again in the same process",
              bool(restarted) and bool(reopened) and program_pid() == program)

    return report(checks, "desktop smoke")


if __name__ == "__main__":
    sys.exit(main())
