#!/usr/bin/env python3
"""Desktop smoke test: the real program under Xvfb, driven by WebKitWebDriver.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that). It checks that the page
reaches the host through the bridge and shows the version in its about dialog, that the
permission check refuses what is not granted with its exact text, that the window is 1200x760
and cannot be made smaller, that an edit typed into the resume editor reaches the database after
the save pause, that the live preview is fitted by measuring in the window's own engine, that
the stored language and theme are applied at start, that the pages' security policy keeps an
avatar stored at an outside address from being fetched, that window.confirm answers false at
once, that a storm of long commands started at once leaves the program up with every call
answered while the page keeps answering, that the set-up's platform threads fetch the configuration and send a heartbeat to the
workspace's platform after their first delays, and writes screenshots of the window under build/.
"""
import base64
import glob
import http.server
import json
import os
import subprocess
import struct
import sys
import threading
import time
import zlib

from desktop_harness import start_keyring, BUILD, Desktop, PROGRAM, ROOT, element_finders, invoke_in_page, report, request, run_script, wait_until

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
    heartbeat (and the paths of `replies`, which win over those), and records when each path was
    asked for. `chat`, when given, answers /v1/ai/chat with the request handler in hand."""

    def __init__(self, replies=None, chat=None):
        self.asked = []
        server = self
        replies = {
            "/v1/config": {"payload": {}, "version": 1},
            "/v1/device/register": {"deviceId": "dev-smoke-0001", "userId": "usr-smoke", "freeGranted": True},
            "/v1/device/me": {"deviceId": "dev-smoke-0001", "userId": "usr-smoke", "creditsMilli": 0},
            "/v1/device/heartbeat": {"onlineCount": 1, "creditsMilli": 0, "planId": None},
            **(replies or {}),
        }

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                self.rfile.read(int(self.headers.get("Content-Length") or 0))
                path = self.path.split("?")[0]
                server.asked.append((path, time.time()))
                if chat and path == "/v1/ai/chat":
                    chat(self)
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

    def first(self, path):
        return next((at for asked, at in self.asked if asked == path), None)


class SlowChatPlatform(PlatformServer):
    """A loopback platform whose chat answer sends one piece, then only keep-alive comments for
    `seconds`, and tells when the answer started and when the other side closed the connection.
    `who` names the device and user it registers."""

    def __init__(self, who, seconds):
        self.seconds = seconds
        self.chat_started = threading.Event()
        self.chat_closed = threading.Event()
        super().__init__(
            replies={
                "/v1/device/register": {"deviceId": f"dev-{who}-0001", "userId": f"usr-{who}", "freeGranted": True},
                "/v1/device/me": {"deviceId": f"dev-{who}-0001", "userId": f"usr-{who}", "creditsMilli": 5000},
                "/v1/device/heartbeat": {"onlineCount": 1, "creditsMilli": 5000, "planId": None},
                "/v1/account/me": {"userId": f"usr-{who}", "creditsMilli": 5000, "deviceStatus": 1},
                "/v1/ticket": {"ticket": "tkt-1", "expiresIn": 600},
            },
            chat=self.answer_slowly,
        )

    def answer_slowly(self, handler):
        handler.send_response(200)
        handler.send_header("Content-Type", "text/event-stream")
        handler.send_header("Connection", "close")
        handler.end_headers()
        try:
            handler.wfile.write(b'data: {"delta":"slow"}\n\n')
            handler.wfile.flush()
            self.chat_started.set()
            for _ in range(self.seconds):
                time.sleep(1)
                handler.wfile.write(b": still here\n\n")
                handler.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.chat_closed.set()
        handler.close_connection = True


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
    """The program's process: the one running the executable whose parent does not (a child it
    forks runs the same executable until it starts another)."""
    def runs_program(pid):
        try:
            return os.readlink(f"/proc/{pid}/exe") == os.path.realpath(PROGRAM)
        except OSError:
            return False

    for entry in os.listdir("/proc"):
        if entry.isdigit() and runs_program(entry):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = f.read().rsplit(")", 1)[1].split()[1]
            except (OSError, IndexError):
                continue
            if not runs_program(parent):
                return int(entry)
    return None


def is_running(pid):
    """Whether the process is there and not a zombie (a forked child may share the program's
    executable for a moment, so the program is followed by its id)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def web_processes(program):
    """Live (not zombie) web-content processes of the program."""
    return {pid for pid, (name, state) in children_of(program).items()
            if name.startswith("WebKitWebProces") and state != "Z"}


def noise_png(width=360, height=360):
    """A PNG that does not compress, so each print of it is a PDF of about half a megabyte."""
    rows = b"".join(b"\x00" + os.urandom(width * 3) for _ in range(height))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def storm_html():
    """A page like a printed resume, with a photo large enough that its answer is megabytes."""
    picture = base64.b64encode(noise_png()).decode()
    lines = "".join(f"<p>Led the settlement service rewrite, step {n}.</p>" for n in range(60))
    return ("<!doctype html><html><head><meta charset='utf-8'></head><body>"
            f"<h1>Storm Person</h1><img src='data:image/png;base64,{picture}' width='360'>{lines}</body></html>")


def storm_calls(export_dir, round_number, html):
    """Twenty long commands of mixed kinds: previews and exports print in a browser, the page
    fetch and the model stream go out to the network, and a few quick ones ride along."""
    calls = []
    for index in range(20):
        kind = index % 5
        if kind in (0, 1):
            calls.append(["generate_pdf_preview", {"html": html}])
        elif kind == 2:
            path = os.path.join(export_dir, f"storm-{round_number}-{index}.pdf")
            calls.append(["write_pdf_export", {"outputPath": path, "html": html}])
        elif kind == 3:
            calls.append(["jobs_fetch_page", {"url": "https://jobs.storm.invalid/list"}])
        else:
            calls.append(["start_ai_prompt_stream", {"input": {
                "provider": "platform", "prompt": "Say hello", "requestId": f"storm-{round_number}-{index}"}}])
    return calls


def settle_storm(page_value, program, what, seconds=600):
    """The storm's results once every call has settled; None when the program went away first."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if not is_running(program):
            return None
        try:
            results = page_value("window.__storm")
        except (RuntimeError, OSError):
            results = None  # a page busy with the storm may miss one script's time limit
        if results and all(results):
            return results
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def run_storm(session, page_value, program, export_dir, rounds=5):
    """Starts the calls at once in the page and waits, round by round, until each has settled;
    the page must answer a script and a quick command while they run. Returns the failures."""
    problems = []
    html = storm_html()
    for round_number in range(rounds):
        calls = storm_calls(export_dir, round_number, html)
        request("POST", f"{session}/execute/sync", {"script": (
            "const calls = arguments[0];"
            "window.__storm = calls.map(() => null);"
            "calls.forEach(([command, args], i) => window.__QUORVANE__.invoke(command, args).then("
            "  (value) => { window.__storm[i] = {ok: value === null || value === undefined ? null : typeof value}; },"
            "  (error) => { window.__storm[i] = {error: String(error)}; }));"
            "return calls.length;"), "args": [calls]})
        quick = invoke_in_page(session, "get_bootstrap_context")
        if not isinstance(quick.get("ok"), dict):
            problems.append(f"round {round_number}: a quick command during the storm: {quick!r}")
        if page_value("1 + 1") != 2:
            problems.append(f"round {round_number}: the page did not answer a script during the storm")
        try:
            settled = settle_storm(page_value, program, f"every call of storm round {round_number}")
        except AssertionError as error:
            problems.append(str(error))
            break
        if settled is None:
            problems.append(f"round {round_number}: the program went away")
            break
        for (command, _), result in zip(calls, settled):
            if "ok" not in result and not isinstance(result.get("error"), str):
                problems.append(f"round {round_number}: {command} settled with {result!r}")
    return problems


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
        start_keyring(desktop.env)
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

        find, click = element_finders(session)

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

        program = program_pid()
        export_dir = os.path.join(desktop.home, "storm-exports")
        os.makedirs(export_dir, exist_ok=True)
        problems = run_storm(session, page_value, program, export_dir)
        alive = is_running(program) and window_geometry(desktop.env) is not None
        check("a storm of long commands leaves the program up and every call answered",
              alive and not problems, repr((alive, problems[:5])))
        if not alive:
            return report(checks, "desktop smoke")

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
