#!/usr/bin/env python3
"""The native controls of the real window in both themes: every drop-down, field, text area and
scroll bar the window's engine draws on the jobs library and the editor, and the list a
drop-down opens, read from screenshots of the window. Text must stand out from its box at
4.5:1 and a scroll bar's thumb from its track at 3:1: the engine draws these boxes itself, so
only its own pixels show whether the page's colours and the box agree.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import json
import os
import subprocess
import sys
from collections import Counter

from desktop_harness import BUILD, Desktop, report, request, wait_until

QV_INVOKE = os.path.join(BUILD, "qv-invoke")
TEXT_RATIO = 4.5
THUMB_RATIO = 3.0

# Every native control in sight, with its box in the window, and the scroll bars of every
# element that scrolls; hidden ones (no box) and ones scrolled out of sight are left out.
CONTROLS = """
const inView = (r) => r.width > 4 && r.height > 4 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
const box = (r) => [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
const controls = Array.from(document.querySelectorAll('select, input, textarea'))
  .filter((e) => !['checkbox', 'radio', 'file', 'range', 'hidden', 'color'].includes(e.type))
  .filter((e) => (e.value || e.placeholder || (e.tagName === 'SELECT' && e.options.length)))
  .map((e) => ({kind: e.tagName.toLowerCase(), name: e.getAttribute('aria-label') || e.labels?.[0]?.innerText || e.placeholder || e.name || e.id, rect: e.getBoundingClientRect()}))
  .filter((c) => inView(c.rect)).map((c) => ({...c, rect: box(c.rect)}));
const bars = Array.from(document.querySelectorAll('*')).filter((e) => {
  const style = getComputedStyle(e);
  return ['auto', 'scroll'].includes(style.overflowY) && e.scrollHeight > e.clientHeight + 1;
}).map((e) => {
  const r = e.getBoundingClientRect();
  // A bar that takes room has the width it takes; one drawn over the content (the engine's
  // overlay bars) stays within the last few pixels of the box.
  const taken = e.offsetWidth - e.clientWidth - parseFloat(getComputedStyle(e).borderRightWidth) - parseFloat(getComputedStyle(e).borderLeftWidth);
  const width = taken > 4 ? taken : 10;
  return {kind: 'scroll bar', name: e.getAttribute('data-testid') || e.className.toString().slice(0, 40), rect: {left: r.right - parseFloat(getComputedStyle(e).borderRightWidth) - width, top: r.top, width, height: r.height, bottom: r.bottom, right: r.right}};
}).filter((c) => inView(c.rect)).map((c) => ({...c, rect: box(c.rect)}));
return controls.concat(bars);
"""


def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other):
    high, low = sorted((luminance(one), luminance(other)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def window_shot(env, window):
    """The window's pixels as (width, height, rows of RGB tuples), read as a PPM from `import`."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env, capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    pixels = data[at + 1:]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows


def settled_shot(env, window):
    """A screenshot once the drawing has settled: two shots in a row the same, so no fade or
    late paint is caught half-way."""
    shots = [window_shot(env, window)[2]]

    def same_twice():
        shots.append(window_shot(env, window)[2])
        return shots[-1] == shots[-2]

    wait_until(same_twice, "the window's drawing to settle")
    return shots[-1]


def ground_and_ink(rows, left, top, width, height):
    """The box's most common colour (its ground) and the colour that stands out from it most
    (its text, or a scroll bar's thumb), with their contrast."""
    seen = Counter(rows[y][x] for y in range(max(0, top), min(len(rows), top + height))
                   for x in range(max(0, left), min(len(rows[0]), left + width)))
    if not seen:
        return None, None, 0.0
    ground = seen.most_common(1)[0][0]
    ink = max(seen, key=lambda colour: contrast(colour, ground))
    return ground, ink, contrast(ground, ink)


def program_window(env):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    return next(line.split()[0] for line in tree.splitlines() if '"Quorvane"' in line and "1200x760" in line)


def mapped_windows(env):
    """The viewable windows directly under the root: their ids with what xwininfo tells of each."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    found = {}
    for line in tree.splitlines():
        parts = line.split()
        if parts and parts[0].startswith("0x"):
            info = subprocess.run(["xwininfo", "-id", parts[0]], env=env, capture_output=True, text=True).stdout
            if "IsViewable" in info:
                found[parts[0]] = info
    return found


def origin(info):
    values = {row.split(":")[0].strip(): row.split(":")[1].strip() for row in info.splitlines() if ":" in row}
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


def screen_checks(env, session, screen, theme):
    checks = []
    window = program_window(env)

    # The boxes are the drawn ones only when the page and its pixels both hold still: the live
    # preview's fitting changes what scrolls while it runs, and a change the page has laid out
    # may not be drawn yet when the next shot is taken. So the boxes are read twice, each time
    # after the drawing settled, and kept when both readings and both drawings agree.
    def boxes_of_a_settled_drawing():
        rows = settled_shot(env, window)
        controls = request("POST", f"{session}/execute/sync", {"script": CONTROLS, "args": []})
        if settled_shot(env, window) != rows:
            return None
        again = request("POST", f"{session}/execute/sync", {"script": CONTROLS, "args": []})
        return (rows, controls) if again == controls and window_shot(env, window)[2] == rows else None

    rows, controls = wait_until(boxes_of_a_settled_drawing, f"a settled drawing of the {screen}")
    kinds = {control["kind"] for control in controls}
    checks.append((f"{theme} {screen}: has native controls to measure", bool(kinds - {"scroll bar"}), json.dumps(controls)))
    for control in controls:
        left, top, width, height = control["rect"]
        if control["kind"] == "scroll bar":
            ground, ink, ratio = ground_and_ink(rows, left, top, width, height)
            wanted = THUMB_RATIO
        else:
            # Inside the border, where the text and its box are; a drop-down's arrow, drawn by
            # the engine in its own ink, is left out.
            arrow = 30 if control["kind"] == "select" else 0
            ground, ink, ratio = ground_and_ink(rows, left + 3, top + 3, width - 6 - arrow, height - 6)
            wanted = TEXT_RATIO
        checks.append((f"{theme} {screen}: {control['kind']} {control['name']!r} reads at {wanted}:1", ratio >= wanted,
                       f"{ink} on {ground} is {ratio:.2f}:1"))
    # The list a drop-down opens is a window of its own, drawn by the toolkit.
    select = next((control for control in controls if control["kind"] == "select"), None)
    if select:
        before = mapped_windows(env)
        x, y = origin(subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout)
        left, top, width, height = select["rect"]
        subprocess.run(["xdotool", "mousemove", str(x + left + width // 2), str(y + top + height // 2), "click", "1"], env=env, check=True)
        popup = wait_until(lambda: next(iter(set(mapped_windows(env)) - set(before)), None), "the list of the drop-down", 10)
        list_rows = settled_shot(env, popup)
        ground, ink, ratio = ground_and_ink(list_rows, 2, 2, len(list_rows[0]) - 4, len(list_rows) - 4)
        checks.append((f"{theme} {screen}: the list of drop-down {select['name']!r} reads at {TEXT_RATIO}:1", ratio >= TEXT_RATIO,
                       f"{ink} on {ground} is {ratio:.2f}:1"))
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        wait_until(lambda: popup not in mapped_windows(env), "the list of the drop-down to close", 10)
    return checks


def main():
    checks = []
    with Desktop() as desktop:
        created = subprocess.run([QV_INVOKE, "create_document", json.dumps({"input": {"title": "Native controls"}})],
                                 env=desktop.env, capture_output=True, text=True, check=True)
        document_id = json.loads(created.stdout)["id"]
        subprocess.run([QV_INVOKE, "update_workspace_appearance_settings", json.dumps({"input": {
            "locale": "en", "theme": "light", "autoSave": True, "autoSaveIntervalMs": 500,
            "rememberWindowState": True, "minimizeToTray": True}})], env=desktop.env, capture_output=True, check=True)
        session = desktop.webdriver_session()

        def page_value(expression):
            return request("POST", f"{session}/execute/sync", {"script": f"return {expression};", "args": []})

        def show(path, ready):
            page_value(f"(history.pushState({{}}, '', {json.dumps(path)}), dispatchEvent(new PopStateEvent('popstate')), true)")
            wait_until(lambda: page_value(f"!!document.querySelector({json.dumps(ready)}) && document.fonts.status === 'loaded'"), path)

        # The editor's sections open, so their fields and text areas show and the column scrolls.
        expand = "document.querySelectorAll('[data-section-id] button[aria-label=\"Expand section\"]').forEach((b) => b.click())"
        screens = [("jobs library", "/jobs?tab=library", "select", ""), ("profile", "/profile", "input", ""),
                   ("editor", f"/editor/{document_id}", "[data-section-id]", expand)]
        for theme in ("light", "dark"):
            # The theme is switched as a user does, by the side rail's button.
            show("/dashboard", "[data-testid=theme-toggle]")
            if page_value("document.documentElement.classList.contains('dark')") != (theme == "dark"):
                page_value("document.querySelector('[data-testid=theme-toggle]').click()")
                wait_until(lambda: page_value("document.documentElement.classList.contains('dark')") == (theme == "dark"), f"the {theme} theme")
            for name, path, ready, action in screens:
                show(path, ready)
                if action:
                    page_value(action)
                    wait_until(lambda: page_value("!!document.querySelector('[data-section-id] textarea')"), f"the open sections of the {name}")
                # Two frames, so what the page now holds is drawn before the screenshot.
                request("POST", f"{session}/execute/async", {"script": "requestAnimationFrame(() => requestAnimationFrame(arguments[0]));", "args": []})
                checks.extend(screen_checks(desktop.env, session, name, theme))
    return report(checks, "native controls")


if __name__ == "__main__":
    sys.exit(main())
