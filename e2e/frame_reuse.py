#!/usr/bin/env python3
"""The fitting's measuring frame in the window's engine (WebKitGTK, through its MiniBrowser): a
fitting measures every content variant of a trimming in one hidden frame, each variant taking
the place of the one before, and that must measure what a frame opened on the variant alone
measures. For every template that draws (the harness lists them from the code), the sample
resume with six jobs is cut to each budget tier and measured both ways, under its theme and the
compact one: the heights and the columns that run over must be the same, and the first way
must open one frame.

The harness pages (e2e/browser/harness) are built into build/harness-dist and served from a
loopback port. Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import functools
import http.server
import os
import subprocess
import sys
import threading

from desktop_harness import BUILD, ROOT, Desktop, free_port, report, request, wait_until

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
HARNESS = os.path.join(BUILD, "harness-dist")
# Only tells a hang from an answer: a template's variants take about a second.
TEMPLATE_LIMIT_S = 120

MEASURE = """
const done = arguments[arguments.length - 1];
const resume = window.sampleResume(arguments[0]);
const work = resume.sections.find((section) => section.type === 'work_experience');
const items = work.content.items;
work.content = {items: Array.from({length: 6}, (_, index) => ({...items[index % items.length], id: `w${index}`,
  highlights: ['Led a team of **five**', 'Cut costs by *a third*', 'Shipped it', 'Mentored two']}))};
window.measureTiersBothWays(resume).then(done, (error) => done(String(error)));
"""


class QuietFiles(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_harness():
    port = free_port()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(QuietFiles, directory=HARNESS))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{port}"


def template_checks(session, template):
    answer = request("POST", f"{session}/execute/async", {"script": MEASURE, "args": [template]}, timeout=TEMPLATE_LIMIT_S + 30)
    if not isinstance(answer, dict):
        return [(f"{template}: measured", False, str(answer))]
    reused, fresh = answer["reused"], answer["fresh"]
    heights = {reading["heights"][0] for reading in fresh if reading}
    return [
        (f"{template}: every variant measured in a frame of its own", all(fresh), str(fresh)),
        (f"{template}: the variants differ", len(heights) > 2, str(sorted(heights))),
        (f"{template}: one frame for every variant", answer["framesOpened"] == 1, str(answer["framesOpened"])),
        (f"{template}: the same heights and overrunning columns in the reused frame", reused == fresh,
         "; ".join(f"{a} vs {b}" for a, b in zip(reused, fresh) if a != b)),
    ]


def main():
    subprocess.run(["npx", "vite", "build", "--logLevel", "error", "--config", "../e2e/browser/harness/vite.config.mts"],
                   cwd=os.path.join(ROOT, "ui"), check=True, stdout=subprocess.DEVNULL)
    server, origin = serve_harness()
    checks, templates = [], []
    try:
        with Desktop(automation=False) as desktop:
            session = desktop.webdriver_session(MINIBROWSER, ["--automation"])
            request("POST", f"{session}/url", {"url": f"{origin}/templates.html"})
            request("POST", f"{session}/timeouts", {"script": TEMPLATE_LIMIT_S * 1000})
            wait_until(lambda: request("POST", f"{session}/execute/sync", {
                "script": "return typeof window.measureTiersBothWays === 'function'", "args": []}), "the harness page", 60)
            templates = request("POST", f"{session}/execute/sync", {"script": "return window.builtTemplates()", "args": []})
            for template in templates:
                checks += template_checks(session, template)
            request("DELETE", session)
    finally:
        server.shutdown()
    return report(checks, f"measuring frame reuse in WebKitGTK ({len(templates)} templates)")


if __name__ == "__main__":
    sys.exit(main())
