#!/usr/bin/env python3
"""The import readers in the window's engine (WebKitGTK, through its MiniBrowser): the Word and
PDF rows of the browser tests' import table (e2e/browser/harness/import-reading-harness.ts),
where every reader the import dialogs and the career profile call reads files of the shapes
people make, built in the page. Each row says what reached the model or the stored resume, and
fails on text lost, garbled, spliced or out of order reported as success. A reader of the code
that no row covers fails too.

The harness pages are built into build/harness-dist and served from a loopback port. Run
inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import os
import subprocess
import sys

from desktop_harness import ROOT, Desktop, report, request, wait_until
from frame_reuse import MINIBROWSER, serve_harness

# Only tells a hang from an answer: the whole table reads in a few seconds.
TABLE_LIMIT_S = 300

RUN_TABLE = """
const done = arguments[arguments.length - 1];
window.importReading.runTable('webkit').then(done, (error) => done(String(error)));
"""


def main():
    subprocess.run(["npx", "vite", "build", "--logLevel", "error", "--config", "../e2e/browser/harness/vite.config.mts"],
                   cwd=os.path.join(ROOT, "ui"), check=True, stdout=subprocess.DEVNULL)
    server, origin = serve_harness()
    checks = []
    try:
        with Desktop(automation=False) as desktop:
            session = desktop.webdriver_session(MINIBROWSER, ["--automation"])
            request("POST", f"{session}/url", {"url": f"{origin}/import-reading.html"})
            request("POST", f"{session}/timeouts", {"script": TABLE_LIMIT_S * 1000})
            wait_until(lambda: request("POST", f"{session}/execute/sync", {
                "script": "return document.getElementById('ready').textContent === 'ready'", "args": []}), "the harness page", 60)
            rows = request("POST", f"{session}/execute/async", {"script": RUN_TABLE, "args": []}, timeout=TABLE_LIMIT_S + 30)
            if not isinstance(rows, list):
                checks.append(("the table ran", False, str(rows)))
            else:
                checks += [(f"{row['reader']} × {row['shape']}", row["ok"], row["says"]) for row in rows]
            request("DELETE", session)
    finally:
        server.shutdown()
    return report(checks, "import readers in WebKitGTK")


if __name__ == "__main__":
    sys.exit(main())
