#!/usr/bin/env python3
"""Every dialog the real window can open from its own workspace, at twice the text size (the
root font size doubled, which every size of the interface follows) in the window at its
smallest (1200 by 760), in both languages: each of its buttons can be scrolled to and is the
element drawn at its own centre, so Close, Cancel and the dialog's own action stay in reach in
the window's own engine, whose fonts and line heights are not the browser tests' ones.

The dialogs and how each opens come from window_dialogs.py, which reads which modules draw one
from the interface's sources: one added there must be opened there or say what the window's own
workspace cannot give it.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import json
import os
import subprocess
import sys

from desktop_harness import BUILD, Desktop, report, request, wait_until
from window_dialogs import OPENERS, close_dialog, open_dialog, screens, seed, sources_checks

QV_INVOKE = os.path.join(BUILD, "qv-invoke")

# A button is in reach when, scrolled to, it is the element drawn at its own centre. A disabled
# one (the skill import's, while the system's file chooser is open) lets the pointer through
# itself, so it is hit as an enabled one would be.
OUT_OF_REACH = """
const layer = document.querySelector('[role=dialog], [role=alertdialog]');
if (!layer) return null;
return Array.from(layer.querySelectorAll('button'))
  .filter((button) => button.getClientRects().length > 0)
  .filter((button) => {
    button.scrollIntoView({block: 'nearest', inline: 'nearest'});
    const box = button.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const passing = button.style.pointerEvents;
    button.style.pointerEvents = 'auto';
    const hit = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight ? document.elementFromPoint(x, y) : null;
    button.style.pointerEvents = passing;
    return !(hit && button.contains(hit));
  })
  .map((button) => button.getAttribute('aria-label') || button.innerText.trim());
"""


def main():
    checks = sources_checks()
    with Desktop() as desktop:
        def invoke(command, args):
            done = subprocess.run([QV_INVOKE, command, json.dumps(args)], env=desktop.env, capture_output=True, text=True, check=True)
            return json.loads(done.stdout)

        document_id = seed(invoke)
        session = desktop.webdriver_session()

        page_value, show = screens(session)
        show("/dashboard", "[data-testid=theme-toggle]")
        size = page_value("[window.outerWidth, window.outerHeight, window.innerWidth, window.innerHeight]")
        checks.append(("the window is at its smallest, 1200 by 760", size[:2] == [1200, 760] or size[2:] == [1200, 760], repr(size)))
        page_value("(document.documentElement.style.fontSize = '200%', true)")
        for locale in ("zh", "en"):
            show("/dashboard", "[data-testid=theme-toggle]")
            if page_value("document.documentElement.lang") != locale:
                page_value("document.querySelector('[data-testid=language-toggle]').click()")
                wait_until(lambda: page_value("document.documentElement.lang") == locale, f"the {locale} interface")
            for opener in OPENERS:
                open_dialog(session, show, opener, document_id)
                out = request("POST", f"{session}/execute/sync", {"script": OUT_OF_REACH, "args": []})
                checks.append((f"{locale} {opener[0]}: every button in reach at 200 % text", out == [], repr(out)))
                close_dialog(session, opener[0])
    return report(checks, "large text in the window")


if __name__ == "__main__":
    sys.exit(main())
