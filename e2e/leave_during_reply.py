#!/usr/bin/env python3
"""Leaving the editor of the real program while a chat reply still streams: the platform keeps
the answer open for a minute, the user goes back to the dashboard a moment after the first piece
shows, and the host must close the platform connection long before the answer would end.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import time

from desktop_harness import start_keyring, Desktop, element_finders, report, request, wait_until
from desktop_smoke import SlowChatPlatform, qv_invoke

STREAM_SECONDS = 60


def main():
    checks = []
    with Desktop() as desktop:
        qv_invoke(desktop.env, "create_document", {"input": {"title": "Leave during reply"}})
        start_keyring(desktop.env)
        platform = SlowChatPlatform("leave", STREAM_SECONDS)
        qv_invoke(desktop.env, "platform_settings_update",
                  {"input": {"baseUrl": f"http://127.0.0.1:{platform.server_address[1]}"}})
        session = desktop.webdriver_session()

        find, click = element_finders(session)

        wait_until(lambda: click("[data-testid=resume-card]") or True, "the resume card on the dashboard")
        wait_until(lambda: click("[data-testid=ai-chat-button]") or True, "the chat button in the editor")
        box = wait_until(lambda: find("[data-testid=chat-input]"), "the chat input")
        wait_until(lambda: request("GET", f"{session}/element/{box}/enabled"), "an enabled chat input", 20)
        request("POST", f"{session}/element/{box}/value", {"text": "请评价我的简历"})
        click("[data-testid=chat-send]")
        checks.append(("the platform streams the answer", platform.chat_started.wait(30), ""))

        left_at = time.time()
        click("[data-testid=editor-toolbar] a[href='/dashboard']")
        wait_until(lambda: find("[data-testid=resume-card]"), "the dashboard after leaving the editor")
        closed = platform.chat_closed.wait(STREAM_SECONDS - 20)
        took = time.time() - left_at
        checks.append(("leaving the editor closes the platform's chat connection before the answer ends",
                       closed, f"{took:.1f} s"))
        print(f"left during a reply: the platform connection closed {took:.1f} s after leaving")
    return report(checks, "leave during reply")


if __name__ == "__main__":
    raise SystemExit(main())
