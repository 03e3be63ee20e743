#!/usr/bin/env python3
"""Answers that reach the page long after their call: the real program must stay up when a
command's answer comes back after the web engine has let go of the JavaScript context that
carried the call.

The engine lends each page message a context of its own process and drops it once no message
has come for about ten seconds; the next message gets a new one. So the test starts three
previews, keeps the page silent past that idle time, starts three more, and only then lets the
first three end: their answers land while a newer context is in use. A print is held by a
stand-in browser until the test releases it, and its PDF is large enough that each answer is
a big value, as a real resume with a photo gives.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import os

from desktop_harness import start_keyring, Desktop, invoke_in_page, report, request, wait_until
from desktop_smoke import children_of, is_running

# Past the engine's idle time for a message context (ten seconds) and its one-second check.
CONTEXT_IDLE_SECONDS = 13
WAVE = 3

HELD_BROWSER = """#!/bin/sh
# Stands in for the print browser: says it started, waits to be released, then writes the PDF.
for argument in "$@"; do
  case "$argument" in --print-to-pdf=*) out="${argument#--print-to-pdf=}" ;; esac
done
touch "$HELD_DIR/started/$$"
while [ ! -e "$HELD_DIR/release/$$" ] && [ ! -e "$HELD_DIR/release/all" ]; do sleep 0.05; done
cp "$HELD_DIR/print.pdf" "$out"
"""


def padded_pdf(padding):
    """A one-page PDF whose content stream carries `padding` bytes of comment."""
    content = b"BT /F1 24 Tf 72 720 Td (Held print) Tj ET\n%" + b"x" * padding + b"\n"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
               b" /Resources << /Font << /F1 5 0 R >> >> >>",
               b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    pdf = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    table = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        pdf += b"%010d 00000 n \n" % offset
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table)
    return bytes(pdf)


def held_browser(home):
    """The stand-in browser's folder: its script, the PDF it writes, and the started and
    release marks."""
    folder = os.path.join(home, "held-browser")
    for part in ("started", "release"):
        os.makedirs(os.path.join(folder, part))
    with open(os.path.join(folder, "print.pdf"), "wb") as f:
        f.write(padded_pdf(300_000))
    script = os.path.join(folder, "browser")
    with open(script, "w") as f:
        f.write(HELD_BROWSER)
    os.chmod(script, 0o755)
    return folder, script


def started_prints(folder):
    return set(os.listdir(os.path.join(folder, "started")))


def release(folder, names):
    for name in names:
        open(os.path.join(folder, "release", name), "w").close()


def main():
    checks = []
    with Desktop() as desktop:
        # The device key needs a Secret Service; this session's keyring lives in the private home.
        start_keyring(desktop.env)
        folder, script = held_browser(desktop.home)
        desktop.env.update({"CHROME_PATH": script, "HELD_DIR": folder})
        session = desktop.webdriver_session()
        driver = desktop.processes[-1].pid
        program = wait_until(lambda: next((c for c in children_of(driver) if is_running(c)), None), "the program")

        def page_value(expression):
            return request("POST", f"{session}/execute/sync", {"script": f"return {expression};", "args": []})

        def start_previews():
            request("POST", f"{session}/execute/sync", {"script": (
                "const count = arguments[0];"
                "window.__late = window.__late || [];"
                "for (let n = 0; n < count; n++) {"
                "  const i = window.__late.length; window.__late.push(null);"
                "  window.__QUORVANE__.invoke('generate_pdf_preview', {html: '<p>Held</p>'}).then("
                "    (value) => { window.__late[i] = {ok: value && value.bytesWritten}; },"
                "    (error) => { window.__late[i] = {error: String(error)}; });"
                "}"
                "return count;"), "args": [WAVE]})

        def settled(count, what):
            """The first `count` answers once settled; None when the program went away first."""
            def done():
                if not is_running(program):
                    return "gone"
                try:
                    answers = page_value("window.__late")
                except RuntimeError:
                    return None  # a page busy taking in answers may miss one script's time limit
                return answers if len(answers) >= count and all(answers[:count]) else None
            answers = wait_until(done, what, 120)
            return None if answers == "gone" else answers[:count]

        wait_until(lambda: page_value("!!window.__QUORVANE__ && document.readyState === 'complete'"), "the page", 60)
        # Notes when the page last sent the host a message.
        page_value("(() => { const handler = window.webkit.messageHandlers.quorvane;"
                   " const post = handler.postMessage.bind(handler); window.__lastMessage = performance.now();"
                   " handler.postMessage = (message) => { window.__lastMessage = performance.now(); return post(message); };"
                   " return true; })()")

        def silent_for(seconds):
            return lambda: not is_running(program) or page_value(
                f"performance.now() - window.__lastMessage > {seconds * 1000}")

        # The page's own start-up calls are over first, so the held prints wait no longer than
        # the idle time: a print the program gives up on would answer with an error.
        wait_until(silent_for(2), "the page's start-up calls to end", 60)
        start_previews()
        first = wait_until(lambda: started_prints(folder) if len(started_prints(folder)) >= WAVE else None,
                           "the first prints to start", 60)
        # Silence: nothing reaches the host for the idle time, so the engine lets the first
        # calls' context go.
        wait_until(silent_for(CONTEXT_IDLE_SECONDS), "the page to stay silent", CONTEXT_IDLE_SECONDS + 60)
        start_previews()
        release(folder, first)
        early = settled(WAVE, "the first previews' answers")
        release(folder, ["all"])
        answers = settled(2 * WAVE, "every preview's answer") if early is not None else None
        up = answers is not None and is_running(program)
        checks.append(("answers arriving after the call's context went idle leave the program up", up,
                       "the program went away" if not up else ""))
        if up:
            size = len(padded_pdf(300_000))
            checks.append(("every late preview is answered with its PDF",
                           answers == [{"ok": size}] * (2 * WAVE), repr(answers)[:300]))
            quick = invoke_in_page(session, "get_bootstrap_context")
            checks.append(("the page still reaches the host afterwards", isinstance(quick.get("ok"), dict),
                           repr(quick)[:200]))
    return report(checks, "late answers")


if __name__ == "__main__":
    raise SystemExit(main())
