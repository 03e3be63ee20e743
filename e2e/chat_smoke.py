#!/usr/bin/env python3
"""Desktop chat smoke test: a message typed into the editor's chat panel of the real program goes
through the host's relay stream to a loopback platform, and the platform's scripted answer shows
in the panel; a second message is answered with a tool call that rewrites the summary, which the
host stores and the editor then shows.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that). Writes
build/desktop-ai-chat.png.
"""
import http.server
import json
import os
import subprocess
import sys
import threading

from desktop_harness import start_keyring, BUILD, Desktop, element_finders, report, request, wait_until
from desktop_smoke import qv_invoke, window_geometry

ANSWER_PIECES = ["整体结构清晰，", "建议补充**量化成果**。"]
POLISHED = "五年后端经验，主导支付系统重构。"
CONFIRMATION = "已润色个人简介。"


def sse(events):
    return "".join(f"data: {json.dumps(event, ensure_ascii=False)}\n\n" for event in events).encode()


def scripted_answers(summary_id):
    """The platform's answers to the chat requests, in order: a plain answer, then a tool call
    that rewrites the summary, then the confirmation after the tool's result."""
    arguments = json.dumps({"sectionId": summary_id, "content": {"text": POLISHED}}, ensure_ascii=False)
    return [
        sse([{"delta": piece} for piece in ANSWER_PIECES] + [{"done": True, "finishReason": "stop"}]),
        sse([{"toolCall": {"index": 0, "id": "call-1", "name": "updateSection", "arguments": arguments}},
             {"done": True, "finishReason": "tool_calls"}]),
        sse([{"delta": CONFIRMATION}, {"done": True, "finishReason": "stop"}]),
    ]


class ChatPlatform(http.server.ThreadingHTTPServer):
    """A loopback platform: device registration and check, the account, a ticket, and a chat
    answer streamed as server-sent events. Keeps every chat request body."""

    def __init__(self, answers):
        self.chat_bodies = []
        self.answers = list(answers)
        server = self
        replies = {
            "/v1/config": {"payload": {}, "version": 1},
            "/v1/device/register": {"deviceId": "dev-chat-0001", "userId": "usr-chat", "freeGranted": True},
            "/v1/device/me": {"deviceId": "dev-chat-0001", "userId": "usr-chat", "creditsMilli": 5000},
            "/v1/device/heartbeat": {"onlineCount": 1, "creditsMilli": 5000, "planId": None},
            "/v1/account/me": {"userId": "usr-chat", "creditsMilli": 5000, "deviceStatus": 1},
            "/v1/ticket": {"ticket": "tkt-1", "expiresIn": 60},
        }

        class Handler(http.server.BaseHTTPRequestHandler):
            def send(self, status, content_type, body, extra=()):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                for name, value in extra:
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            def answer(self):
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                path = self.path.split("?")[0]
                if path == "/v1/ai/chat":
                    server.chat_bodies.append(json.loads(body or b"{}"))
                    stream = server.answers.pop(0) if server.answers else sse([{"error": {"message": "no more answers"}}])
                    self.send(200, "text/event-stream", stream, [("x-request-id", "01HZX3K6Q8R2T4V6W8Y0A2C4E6")])
                    return
                reply = replies.get(path)
                self.send(200 if reply is not None else 404, "application/json", json.dumps(reply or {}).encode())

            do_GET = answer
            do_POST = answer

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()


def main():
    checks = []

    def check(name, ok, detail=""):
        checks.append((name, ok, detail))

    with Desktop() as desktop:
        created = qv_invoke(desktop.env, "create_document", {"input": {"title": "Chat smoke resume"}})
        start_keyring(desktop.env)
        summary_id = next(s["id"] for s in created["sections"] if s["sectionType"] == "summary")
        platform = ChatPlatform(scripted_answers(summary_id))
        qv_invoke(desktop.env, "platform_settings_update",
                  {"input": {"baseUrl": f"http://127.0.0.1:{platform.server_address[1]}"}})
        session = desktop.webdriver_session()

        find, click = element_finders(session)

        def text_of(selector):
            return request("GET", f"{session}/element/{find(selector)}/text")

        def last_text(selector):
            found = request("POST", f"{session}/elements", {"using": "css selector", "value": selector})
            return request("GET", f"{session}/element/{list(found[-1].values())[0]}/text") if found else None

        wait_until(lambda: click("[data-testid=resume-card]") or True, "the resume card on the dashboard")
        wait_until(lambda: click("[data-testid=ai-chat-button]") or True, "the chat button in the editor")
        box = wait_until(lambda: find("[data-testid=chat-input]"), "the chat input")
        # The account check runs when the panel opens; sending waits until it has passed.
        wait_until(lambda: request("GET", f"{session}/element/{box}/enabled"), "an enabled chat input", 20)
        question = "请评价我的简历"
        request("POST", f"{session}/element/{box}/value", {"text": question})
        click("[data-testid=chat-send]")

        expected = "".join(ANSWER_PIECES).replace("**", "")
        shown = wait_until(lambda: (text := text_of("[data-testid=chat-answer]")) == expected and text,
                           "the platform's answer in the chat panel", 30)
        check("the platform's streamed answer shows in the chat panel", shown == expected, repr(shown))

        body = platform.chat_bodies[0] if platform.chat_bodies else {}
        messages = body.get("messages", [])
        check("the chat goes to the relay's chat scope", body.get("scope") == "ai.chat", repr(body.get("scope")))
        first = messages[0] if messages else {}
        check("the chat's system prompt leads the messages",
              first.get("role") == "system" and str(first.get("content", "")).startswith("You are Quorvane's desktop resume assistant."),
              repr(first)[:200])
        last = messages[-1] if messages else {}
        check("the message goes last, the resume after its label",
              last.get("role") == "user" and str(last.get("content", "")).startswith(f"{question}\n\nResume context:\n{{"),
              repr(last)[:200])
        section_ids = [section["id"] for section in created["sections"]]
        check("the stored resume's sections are the prompt's context",
              all(section_id in str(last.get("content", "")) for section_id in section_ids), repr(section_ids))

        # The second message is answered with a tool call: the host stores the edit, and the
        # editor reads the resume again and shows it.
        wait_until(lambda: request("GET", f"{session}/element/{box}/enabled"), "the chat input after the answer", 20)
        request("POST", f"{session}/element/{box}/value", {"text": "润色个人简介"})
        click("[data-testid=chat-send]")
        confirmed = wait_until(lambda: last_text("[data-testid=chat-answer]") == CONFIRMATION, "the confirmation after the tool call", 30)
        check("a tool call's round ends with the model's confirmation in the panel", bool(confirmed))
        os.makedirs(BUILD, exist_ok=True)
        window = window_geometry(desktop.env)
        if window:
            subprocess.run(["import", "-window", window[0], os.path.join(BUILD, "desktop-ai-chat.png")], env=desktop.env, check=False)
        document = qv_invoke(desktop.env, "get_document", {"documentId": created["id"]})
        stored = next(json.loads(s["contentJson"]) for s in document["sections"] if s["id"] == summary_id)
        check("the tool call's edit is stored", stored.get("text") == POLISHED, repr(stored))
        card = f'[data-section-id="{summary_id}"]'
        # The open panel stands beside the cards, so the card's own button is reached with it open.
        click(f"{card} button[aria-expanded]")
        shown = wait_until(lambda: (value := request("GET", f"{session}/element/{find(card + ' textarea')}/property/value")) == POLISHED and value,
                           "the stored edit in the editor", 10)
        check("the editor shows the stored edit after the reply", shown == POLISHED, repr(shown))
        tool_results = [m for m in platform.chat_bodies[-1].get("messages", []) if m.get("role") == "tool"] if len(platform.chat_bodies) == 3 else []
        check("the tool's result went back to the model", len(tool_results) == 1, repr(platform.chat_bodies[-1:])[:300])

    return report(checks, "desktop chat smoke")


if __name__ == "__main__":
    sys.exit(main())
