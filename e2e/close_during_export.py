#!/usr/bin/env python3
"""Closing the real program's window while an export is produced and written: the close waits,
the export dialog says the window will close once the file is written, and the program ends
once the file is on disk and whole. The close comes once in the save dialog (a modal dialog of
the window, during which the window system alone would drop it) and once while the print runs.
A close once the export has ended ends the program at once, and a close that waits ends with the
page's web process when that dies, so a hold never keeps the window for good. With a tray and
minimize-to-tray on, a close during an export hides the window as any close does.

The print is held by a stand-in for the print browser while the test holds it, then printed by
the real browser, so the close reliably comes during the print.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import os
import signal
import subprocess
import time

from desktop_harness import (start_keyring, WATCHER, Desktop, answer_save_dialog, element_finders, report, request,
                             set_minimize_to_tray, wait_until, window_state)
from desktop_smoke import children_of, is_running, qv_invoke, web_processes

# Generous: tells a close that waits for nothing from one that ends at once, on a loaded machine.
PROMPT_END_SECONDS = 60

HELD_PRINT = """#!/bin/sh
# Stands in for the print browser: notes that it started, waits while the test holds prints,
# then prints with the real browser.
touch "$HELD_DIR/started/$$"
while [ -e "$HELD_DIR/hold" ]; do sleep 0.05; done
exec "$REAL_BROWSER" "$@"
"""


def real_browser():
    for path in ("/usr/bin/chromium-headless-shell", "/usr/bin/chromium"):
        if os.path.exists(path):
            return path
    raise RuntimeError("no print browser")


class Run:
    """One start of the program through WebDriver, with helpers for the page and the export."""

    def __init__(self, desktop, folder):
        self.desktop = desktop
        self.folder = folder
        self.session = desktop.webdriver_session()
        driver = desktop.processes[-1].pid
        self.program = wait_until(lambda: next((c for c in children_of(driver) if is_running(c)), None),
                                  "the program")
        self.find, self.click = element_finders(self.session)
        wait_until(lambda: self.click("[data-testid=resume-card]") or True, "the resume card")
        wait_until(lambda: self.find("[data-testid=editor-export]"), "the editor")
        # The preview's own print is over first, so every print after it is the export's.
        wait_until(lambda: self.page_value("document.querySelector('[data-testid=print-status]')?.dataset.phase")
                   in ("current", "failed"), "the preview's print", 120)

    def page_value(self, expression):
        return request("POST", f"{self.session}/execute/sync", {"script": f"return {expression};", "args": []})

    def hold_prints(self, held):
        mark = os.path.join(self.folder, "hold")
        if held:
            open(mark, "w").close()
        elif os.path.exists(mark):
            os.remove(mark)

    def prints_started(self):
        return len(os.listdir(os.path.join(self.folder, "started")))

    def start_pdf_export(self):
        """Opens the export dialog and presses Export for an anonymised PDF, which is printed
        afresh rather than taken from the preview's print."""
        self.click("[data-testid=editor-export]")
        wait_until(lambda: self.find("[data-format=pdf]"), "the export dialog")
        self.click("[data-format=pdf]")
        self.click("#export-anonymize-sensitive-data")
        self.page_value("[...document.querySelectorAll('[role=dialog] button')]"
                        ".find((button) => button.textContent.trim() === '导出').click()")

    def save_dialog(self):
        def listed():
            windows = subprocess.run(["wmctrl", "-l"], env=self.desktop.env, capture_output=True,
                                     text=True).stdout.splitlines()
            return next((line.split()[0] for line in windows if line.split(None, 3)[-1] == "保存"), None)
        return wait_until(listed, "the save dialog")

    def answer_save_dialog(self, window, path):
        answer_save_dialog(self.desktop.env, window, path)

    def export_into_held_print(self, path):
        """Starts a PDF export into `path` and answers its save dialog; returns once the
        export's print has started and is held."""
        self.hold_prints(True)
        self.start_pdf_export()
        before = self.prints_started()
        self.answer_save_dialog(self.save_dialog(), path)
        wait_until(lambda: self.prints_started() > before, "the export's print")

    def close_window(self):
        subprocess.run(["wmctrl", "-c", "Quorvane"], env=self.desktop.env, check=False)

    def close_waiting_notice(self):
        return self.page_value("document.querySelector('[data-testid=export-close-waiting]')?.textContent ?? ''")

    def export_status(self):
        return self.page_value("document.querySelector('[data-testid=export-status]')?.dataset.status ?? ''")

    def ended_within(self, seconds):
        return waited(lambda: not is_running(self.program), "the program's end", seconds)

    def stop(self):
        """Ends a program that outlived its scenario, so the next start gets the workspace."""
        if is_running(self.program):
            os.kill(self.program, signal.SIGKILL)
            wait_until(lambda: not is_running(self.program), "the program's end after a kill")


def waited(predicate, what, seconds):
    """The predicate's value once true, or None when the time ran out: a check, not a step."""
    try:
        return wait_until(predicate, what, seconds)
    except AssertionError:
        return None


def whole_pdf(path):
    """Whether the file is there and a complete PDF of at least one page."""
    if not os.path.exists(path):
        return False, "no file"
    with open(path, "rb") as f:
        data = f.read()
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    pages = next((line.split()[-1] for line in info.stdout.splitlines() if line.startswith("Pages:")), "0")
    whole = data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF") and info.returncode == 0 and int(pages) >= 1
    return whole, f"{len(data)} bytes, pdfinfo {info.returncode}, {pages} pages"


def held_close_ends_after_write(checks, run, path, when):
    """With the close waiting and the print held: the dialog says so and the program stays;
    released, the program ends and the file is whole."""
    notice = waited(run.close_waiting_notice, f"the dialog's word that the close waits ({when})", 30)
    checks.append((f"a close {when} is held and the dialog says the window closes once the file is written",
                   notice == "文件写入后窗口将关闭。", repr(notice)))
    checks.append((f"the program stays while the export is produced ({when})",
                   is_running(run.program) and not os.path.exists(path), ""))
    run.hold_prints(False)
    released_at = time.time()
    ended = run.ended_within(120)
    took = time.time() - released_at
    checks.append((f"the program ends once the export is written ({when})", bool(ended),
                   f"{took:.1f} s after the print was let go"))
    print(f"closed {when}: the program ended {took:.1f} s after the print was let go")
    whole, detail = whole_pdf(path)
    checks.append((f"the file written before the end is whole ({when})", whole, detail))
    run.stop()


def main():
    checks = []
    with Desktop() as desktop:
        # The program asks the Secret Service for its device key; this keyring lives in the home.
        start_keyring(desktop.env)
        qv_invoke(desktop.env, "create_document", {"input": {"title": "Close during export"}})
        qv_invoke(desktop.env, "get_workspace_settings_snapshot", {})
        set_minimize_to_tray(desktop.env, False)
        folder = os.path.join(desktop.home, "held-print")
        os.makedirs(os.path.join(folder, "started"))
        exports = os.path.join(desktop.home, "exports")
        os.makedirs(exports)
        script = os.path.join(folder, "browser")
        with open(script, "w") as f:
            f.write(HELD_PRINT)
        os.chmod(script, 0o755)
        desktop.env.update({"CHROME_PATH": script, "HELD_DIR": folder, "REAL_BROWSER": real_browser()})

        # An export that ends before any close: the close that follows ends the program at once.
        run = Run(desktop, folder)
        run.start_pdf_export()
        first = os.path.join(exports, "first.pdf")
        run.answer_save_dialog(run.save_dialog(), first)
        status = wait_until(lambda: run.export_status() in ("success", "error") and run.export_status(),
                            "the first export's end", 120)
        checks.append(("an export with no close is written", status == "success" and whole_pdf(first)[0],
                       f"{status}, {whole_pdf(first)[1]}"))
        closed_at = time.time()
        run.close_window()
        ended = run.ended_within(PROMPT_END_SECONDS)
        checks.append(("a close after the export ended ends the program at once", bool(ended),
                       f"{time.time() - closed_at:.1f} s"))
        run.stop()

        # The close comes while the save dialog is open, and waits through the print.
        run = Run(desktop, folder)
        run.hold_prints(True)
        run.start_pdf_export()
        dialog = run.save_dialog()
        run.close_window()
        second = os.path.join(exports, "closed-in-save-dialog.pdf")
        notice = waited(run.close_waiting_notice, "the word that the close waits (save dialog)", 30)
        checks.append(("a close in the save dialog is held", bool(notice) and is_running(run.program), repr(notice)))
        before = run.prints_started()
        run.answer_save_dialog(dialog, second)
        wait_until(lambda: run.prints_started() > before, "the export's print")
        held_close_ends_after_write(checks, run, second, "in the save dialog")

        # The close comes while the print runs.
        run = Run(desktop, folder)
        third = os.path.join(exports, "closed-during-print.pdf")
        run.export_into_held_print(third)
        run.close_window()
        held_close_ends_after_write(checks, run, third, "during the print")

        # A close that waits for a page that goes away goes ahead with it: the page reloaded, or
        # its web process dead.
        def end_page(run):
            run.page_value("setTimeout(() => location.reload(), 0)")

        def kill_page(run):
            for pid in web_processes(run.program):
                os.kill(pid, signal.SIGKILL)

        for how, end in (("reloaded", end_page), ("whose web process died", kill_page)):
            run = Run(desktop, folder)
            run.export_into_held_print(os.path.join(exports, "page-gone.pdf"))
            run.close_window()
            waiting = waited(run.close_waiting_notice, f"the word that the close waits (page {how})", 30)
            waiting = bool(waiting) and is_running(run.program)
            end(run)
            gone_at = time.time()
            ended = run.ended_within(PROMPT_END_SECONDS)
            checks.append((f"a close that waits for a page {how} ends the program", waiting and bool(ended),
                           f"waited {waiting}, ended {time.time() - gone_at:.1f} s after"))
            run.hold_prints(False)
            run.stop()

        # With a tray to bring it back, a close during an export only hides the window.
        set_minimize_to_tray(desktop.env, True)
        registrations = os.path.join(desktop.home, "registrations")
        desktop.start(["/usr/bin/python3", WATCHER, registrations])
        wait_until(lambda: os.path.exists(registrations), "the watcher double")
        run = Run(desktop, folder)
        wait_until(lambda: open(registrations).read().strip(), "the tray registration")
        tray_kept = os.path.join(exports, "hidden-to-tray.pdf")
        run.export_into_held_print(tray_kept)
        run.close_window()
        hidden = waited(lambda: window_state(desktop.env) == "hidden", "the window hidden to the tray", 30)
        checks.append(("with the tray, a close during an export hides the window and nothing waits",
                       bool(hidden) and is_running(run.program) and run.close_waiting_notice() == "", ""))
        run.hold_prints(False)
        status = waited(lambda: run.export_status() in ("success", "error") and run.export_status(),
                        "the export's end behind the hidden window", 120)
        checks.append(("the export behind the hidden window is written and the program lives",
                       status == "success" and whole_pdf(tray_kept)[0] and is_running(run.program),
                       f"{status}, {whole_pdf(tray_kept)[1]}"))
        run.stop()
    return report(checks, "close during export")


if __name__ == "__main__":
    raise SystemExit(main())
