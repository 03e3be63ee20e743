#!/usr/bin/env python3
"""Closing the real program while an AI answer still streams: the platform keeps the chat
answer open for a minute, the window is closed a moment after the stream starts, and the
process must end long before the answer would, leaving no half-written file in the workspace.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import os
import subprocess
import time

from desktop_harness import start_keyring, Desktop, invoke_in_page, report, set_minimize_to_tray, wait_until
from desktop_smoke import SlowChatPlatform, children_of, is_running, qv_invoke

STREAM_SECONDS = 60


def main():
    checks = []
    with Desktop() as desktop:
        start_keyring(desktop.env)
        platform = SlowChatPlatform("quit", STREAM_SECONDS)
        qv_invoke(desktop.env, "platform_settings_update",
                  {"input": {"baseUrl": f"http://127.0.0.1:{platform.server_address[1]}"}})
        set_minimize_to_tray(desktop.env, False)

        session = desktop.webdriver_session()
        driver = desktop.processes[-1].pid
        program = wait_until(lambda: next((c for c in children_of(driver) if is_running(c)), None), "the program")
        started = wait_until(lambda: invoke_in_page(session, "start_ai_prompt_stream",
                                                    '{input: {provider: "p", prompt: "x"}}'),
                             "the stream's start")
        checks.append(("the stream starts", "ok" in started, repr(started)[:200]))
        checks.append(("the platform streams the answer", platform.chat_started.wait(30), ""))

        closed_at = time.time()
        subprocess.run(["wmctrl", "-c", "Quorvane"], env=desktop.env, check=False)
        try:
            ended = wait_until(lambda: not is_running(program), "the program's end", STREAM_SECONDS - 20)
        except AssertionError:
            ended = False
        took = time.time() - closed_at
        checks.append(("closing during the stream ends the program before the stream ends", bool(ended),
                       f"{took:.1f} s"))
        leftovers = [os.path.join(top, name) for top, _, names in os.walk(desktop.env["XDG_DATA_HOME"])
                     for name in names if name.endswith(".tmp")]
        checks.append(("nothing is left half-written", not leftovers, repr(leftovers)))
        print(f"closed during a stream: the program ended {took:.1f} s after the close")
    return report(checks, "quit during stream")


if __name__ == "__main__":
    raise SystemExit(main())
