#!/usr/bin/env python3
"""The time from a template switch to the fitted print, in the real program, for the English
resume of about 1.3 pages (e2e/fixtures/column_fitting_resumes.json): per template with columns
(read from the drawing as the column fitting test reads them) and Classic.

A click on a template in the editor's picker starts two things: the live preview measures its
one-page variant in the window's engine (the sheet's data-fit goes from "waiting" to "fitted"),
and the print preview prints the fitted page through the host at once (its status's data-phase
goes from "generating" to "current"). Both times are taken from the click, in the page, and so
are the prints the host was asked for in between (counted at the page's message handler). Every
round opens the editor afresh, so no template's print comes from the preview's cache, and first
settles on a template outside the list.

  --program PATH  the program to run (default: build/quorvane), e.g. one built from an earlier tree
Run inside dbus-run-session. QV_BENCH_RUNS rounds (default 3); the medians are printed."""
import argparse
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop_harness  # noqa: E402
from column_fitting import FIXTURE, Editor, column_layouts, store_resumes  # noqa: E402
from desktop_harness import Desktop, request, wait_until  # noqa: E402

RUNS = int(os.environ.get("QV_BENCH_RUNS", "3"))
RESUME = 1  # the 1.3-page resume
# Only tells a hang from an answer: a fitting prints a few times on a loaded machine.
SWITCH_LIMIT_S = 300

# Counts the host prints the page asks for. The bridge keeps the page's message handler, whose
# postMessage is its prototype's.
COUNT_PRINTS = """
const handler = window.webkit?.messageHandlers?.quorvane;
if (!handler) return false;
const prototype = Object.getPrototypeOf(handler);
if (!prototype.__benchCounted) {
  const post = prototype.postMessage;
  window.__benchPrints = 0;
  prototype.postMessage = function (message) {
    if (message && message.cmd === 'generate_pdf_preview') window.__benchPrints += 1;
    return post.call(this, message);
  };
  prototype.__benchCounted = true;
}
return true;
"""

# Clicks a template and answers, in ms from the click, when the live preview showed its measured
# fit and when the print preview held the fitted print, and the prints asked for until then.
SWITCH = """
const done = arguments[arguments.length - 1];
const [template, limitMs] = arguments;
const button = document.querySelector(`[data-template-id="${template}"]`);
const state = () => ({
  picked: button.getAttribute('aria-pressed') === 'true',
  fit: document.querySelector('[data-testid=preview-sheet]')?.dataset.fit,
  phase: document.querySelector('[data-testid=print-status]')?.dataset.phase,
});
let fitMs = null, printMs = null, prints = null, waited = false, generated = false, start = 0;
const finish = (answer) => { observer.disconnect(); clearTimeout(timer); done(answer); };
const check = () => {
  const now = performance.now() - start, seen = state();
  if (!seen.picked) return;
  if (seen.fit !== 'fitted') waited = true;
  else if (waited && fitMs === null) fitMs = now;
  if (seen.phase === 'generating') generated = true;
  else if (generated && seen.phase === 'current' && printMs === null) { printMs = now; prints = window.__benchPrints - before; }
  if (seen.phase === 'failed' || seen.fit === 'failed') finish(`${template}: the ${seen.phase === 'failed' ? 'print' : 'fit'} failed`);
  else if (fitMs !== null && printMs !== null) finish({fitMs, printMs, prints});
};
const before = window.__benchPrints;
const observer = new MutationObserver(check);
observer.observe(document.body, {subtree: true, childList: true, attributes: true, attributeFilter: ['data-fit', 'data-phase', 'aria-pressed']});
const timer = setTimeout(() => finish(`${template}: no fitted print within ${limitMs} ms (${JSON.stringify(state())})`), limitMs);
start = performance.now();
button.click();
check();
"""


def column_templates(fixture):
    """Classic and the templates with columns, and the picker's order of every template."""
    with Desktop() as desktop:
        [(document_id, _)] = store_resumes(desktop.env, fixture, [fixture["resumes"][RESUME]])
        editor = Editor(desktop, desktop.webdriver_session(), desktop.home)
        wait_until(lambda: editor.find("[data-testid=dashboard-page]"), "the dashboard", 60)
        editor.open(document_id)
        drawings = editor.drawings()
    return ["classic", *sorted(column_layouts(drawings))], list(drawings)


def switch(session, template):
    request("POST", f"{session}/timeouts", {"script": SWITCH_LIMIT_S * 1000})
    answer = request("POST", f"{session}/execute/async", {"script": SWITCH, "args": [template, SWITCH_LIMIT_S * 1000]},
                     timeout=SWITCH_LIMIT_S + 30)
    if not isinstance(answer, dict):
        raise AssertionError(answer)
    return answer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=desktop_harness.PROGRAM)
    desktop_harness.PROGRAM = parser.parse_args().program
    with open(FIXTURE) as f:
        fixture = json.load(f)
    # The sweep that finds the columns switches through every template, and each switch starts
    # a print: the rounds run in a program of their own, so none of those prints is still going.
    timed, picker = column_templates(fixture)
    resting = next(template for template in picker if template not in timed)
    samples = {template: [] for template in timed}
    with Desktop() as desktop:
        [(document_id, resume)] = store_resumes(desktop.env, fixture, [fixture["resumes"][RESUME]])
        session = desktop.webdriver_session()
        editor = Editor(desktop, session, desktop.home)
        wait_until(lambda: editor.find("[data-testid=dashboard-page]"), "the dashboard", 60)
        for _ in range(RUNS):
            editor.open(document_id)
            editor.script(COUNT_PRINTS)
            switch(session, resting)
            for template in timed:
                samples[template].append(switch(session, template))
    print(f"[bench] {resume['title']}, from the click on a template in the window ({desktop_harness.PROGRAM}), "
          f"medians of {RUNS}:")
    print(f"{'template':14} {'fitted print':>12} {'prints':>6} {'live fit':>9}")
    for template, rounds in samples.items():
        prints = sorted({r["prints"] for r in rounds if r["prints"] is not None}) or ["?"]
        print(f"{template:14} {statistics.median(r['printMs'] for r in rounds) / 1000:10.2f} s "
              f"{'/'.join(map(str, prints)):>6} {statistics.median(r['fitMs'] for r in rounds) / 1000:7.2f} s")
    print(f"machine load at the end: {' '.join(f'{load:.1f}' for load in os.getloadavg())}")


if __name__ == "__main__":
    main()
