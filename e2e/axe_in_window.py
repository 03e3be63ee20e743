#!/usr/bin/env python3
"""The accessibility engine in the real window: every screen of every route of the route tree
(read from the tree, with the screens e2e/routeScreens.json gives each) and every dialog the
window's own workspace can open (window_dialogs.py), in both languages and both themes, judged in the window's own engine, which draws and names some things otherwise
than the browser tests' one. No critical or serious violation may show.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import json
import os
import re
import subprocess
import sys

from desktop_harness import BUILD, ROOT, Desktop, report, request, wait_until
from window_dialogs import OPENERS, close_dialog, open_dialog, screens, seed, sources_checks

QV_INVOKE = os.path.join(BUILD, "qv-invoke")
AXE = os.path.join(ROOT, "ui", "node_modules", "axe-core", "axe.min.js")

RUN_AXE = """
const done = arguments[arguments.length - 1];
const within = arguments[0] ? document.querySelector(arguments[0]) : document;
window.axe.run(within, {resultTypes: ['violations']}).then((result) => done(result.violations
  .filter((violation) => violation.impact === 'critical' || violation.impact === 'serious')
  .flatMap((violation) => violation.nodes.map((node) => `${violation.id} (${violation.impact}): ${node.target.join(' ')}`))),
  (error) => done([`the engine failed: ${error}`]));
"""


def tree_screens(document_id):
    with open(os.path.join(ROOT, "ui", "src", "frame", "routes.tsx")) as f:
        routes = re.findall(r"path: '([^']+)'", f.read())
    with open(os.path.join(ROOT, "e2e", "routeScreens.json")) as f:
        table = json.load(f)["routes"]
    missing = [route for route in routes if route not in table]
    screens = [dict(screen, path=screen["path"].replace("$id", document_id)) for route in routes for screen in table.get(route, [])]
    return routes, missing, screens


def main():
    checks = sources_checks()
    with Desktop() as desktop:
        def invoke(command, args):
            done = subprocess.run([QV_INVOKE, command, json.dumps(args)], env=desktop.env, capture_output=True, text=True, check=True)
            return json.loads(done.stdout)

        document_id = seed(invoke)
        routes, missing, route_screens = tree_screens(document_id)
        checks.append(("every route of the route tree has its screens", bool(routes) and not missing, repr(missing)))
        session = desktop.webdriver_session()

        page_value, show = screens(session)

        with open(AXE) as f:
            axe_source = f.read()
        show("/dashboard", "[data-testid=theme-toggle]")
        # The engine is loaded once: the page stays the same document while the routes change.
        request("POST", f"{session}/execute/sync", {"script": axe_source + "\nreturn typeof window.axe;", "args": []})
        for locale in ("zh", "en"):
            for theme in ("light", "dark"):
                # The language and the theme are switched as a user does, by the side rail's buttons.
                show("/dashboard", "[data-testid=theme-toggle]")
                if page_value("document.documentElement.lang") != locale:
                    page_value("document.querySelector('[data-testid=language-toggle]').click()")
                    wait_until(lambda: page_value("document.documentElement.lang") == locale, f"the {locale} interface")
                if page_value("document.documentElement.classList.contains('dark')") != (theme == "dark"):
                    page_value("document.querySelector('[data-testid=theme-toggle]').click()")
                    wait_until(lambda: page_value("document.documentElement.classList.contains('dark')") == (theme == "dark"), f"the {theme} theme")
                for screen in route_screens:
                    show(screen["path"], screen["ready"])
                    found = request("POST", f"{session}/execute/async", {"script": RUN_AXE, "args": [None]}, timeout=120)
                    checks.append((f"{locale} {theme} {screen['path']}: no serious finding", found == [], "; ".join(found)))
                for opener in OPENERS:
                    open_dialog(session, show, opener, document_id)
                    found = request("POST", f"{session}/execute/async", {"script": RUN_AXE, "args": ["[role=dialog], [role=alertdialog]"]}, timeout=120)
                    checks.append((f"{locale} {theme} the {opener[0]} dialog: no serious finding", found == [], "; ".join(found)))
                    close_dialog(session, opener[0])
    return report(checks, "accessibility in the window")


if __name__ == "__main__":
    sys.exit(main())
