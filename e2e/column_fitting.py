#!/usr/bin/env python3
"""The one-page fitting of the templates with columns, in the real program: the fitting measures
in the window's own engine and prints through the host, so this is where the two can disagree.

Three English resumes of about 1.1, 1.3 and 1.6 pages (e2e/fixtures/column_fitting_resumes.json)
are stored before the window opens. In the editor the test switches the template through the
theme panel's picker, as a user would: every template is laid out in the live preview once, and
those whose sections stand side by side, or whose section titles stand beside their content,
are the templates with columns (read from the drawing, so a new template joins by itself). Each
of them, and Classic, is then exported to PDF through the export dialog and the save dialog
(typed into with xdotool), which runs the fitted print the export runs; the PDF is read with
pdftotext. For each print:
- it is one page;
- when fields of the resume are missing, every column holding a section that lost some ends in
  the bottom quarter of the page: a column that ends higher had room for what was cut;
- where the template's main column is at least as wide as Classic's printed text, it keeps at
  least as many fields as Classic's fit of the same resume (a narrower main column holds less
  in the same height, so there the fields are only reported).

While the sweep draws each template, the live preview fits the 1.3-page resume in the window's
hidden measuring frame; the fullest page that frame measured for the template is printed through
the host on paper its measured height (and a few pixels) tall, and must come back as one page:
where the frame says a page fits, the printing browser must agree.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that). Prints the fields kept per
template and resume, and the time the stage took.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

from desktop_harness import ROOT, Desktop, answer_save_dialog, element_finders, invoke_in_page, report, request, wait_until
from desktop_smoke import qv_invoke

FIXTURE = os.path.join(ROOT, "e2e", "fixtures", "column_fitting_resumes.json")
A4_PT = (595.28, 841.89)
# A print runs for seconds on a loaded machine and a fitting prints a few times: this only tells
# a hang from an answer.
EXPORT_LIMIT_S = 600
SWEEP_LIMIT_S = 600
DRAWING_LIMIT_S = 30
# The frame and the print may differ by rounding (the page's millimetres, the paper's pixels);
# a line of text is 14 px or more.
AGREEMENT_SLACK_PX = 4


def comparable(text):
    return re.sub(r"\s+", "", text).lower()


def link_text(address):
    """What a page shows of a profile address: without its scheme and www."""
    return re.sub(r"^https?://(www\.)?", "", address)


def resume_fields(sections):
    """(section type, text) of every field a template prints, taken from the stored content.
    Dates and project addresses are left out: templates format them each their own way."""
    fields = []
    for section in sections:
        kind, content = section["type"], section["content"]
        if kind == "personal_info":
            fields += [(kind, content[key]) for key in ("fullName", "jobTitle", "email", "phone", "location")]
            fields += [(kind, link_text(content[key])) for key in ("linkedin", "github")]
        elif kind == "summary":
            fields.append((kind, content["text"]))
        elif kind == "skills":
            for group in content["categories"]:
                fields += [(kind, group["name"])] + [(kind, skill) for skill in group["skills"]]
        else:
            for item in content["items"]:
                keys = {"work_experience": ("company", "position", "description"),
                        "education": ("institution", "degree", "field"),
                        "projects": ("name", "description")}[kind]
                fields += [(kind, item[key]) for key in keys if item.get(key)]
                fields += [(kind, point) for point in item.get("highlights", [])]
    return fields


def stored_sections(document_id, sections):
    stamp = 1767225600000
    return [{"id": f"{document_id}-s{index}", "documentId": document_id, "sectionType": section["type"],
             "title": section["title"], "sortOrder": index, "visible": True, "content": section["content"],
             "createdAtEpochMs": stamp, "updatedAtEpochMs": stamp}
            for index, section in enumerate(sections)]


def store_resumes(env, fixture, resumes):
    """Stores the resumes in Classic with the fixture's theme, in an English workspace that saves
    the editor's changes on its own, before the window opens; (document id, resume) of each."""
    qv_invoke(env, "update_workspace_appearance_settings", {"input": {
        "locale": "en", "theme": "light", "autoSave": True, "autoSaveIntervalMs": 500,
        "rememberWindowState": False, "minimizeToTray": False}})
    documents = []
    for resume in resumes:
        created = qv_invoke(env, "create_document", {"input": {"title": resume["title"], "template": "classic", "language": "en"}})
        qv_invoke(env, "save_document", {"input": {
            "id": created["id"], "title": resume["title"], "template": "classic", "language": "en",
            "themeJson": json.dumps(fixture["theme"]), "sections": stored_sections(created["id"], resume["sections"])}})
        documents.append((created["id"], resume))
    return documents


# The section boxes of the live preview's drawing, in shares of the sheet's width and height;
# where a block's title has text of the block beside it on its lines, where that text begins.
SECTION_BOXES = """
const sectionBoxes = () => {
  const sheet = document.querySelector('[data-testid=preview-sheet]');
  const page = sheet.getBoundingClientRect();
  const ownText = (element) => [...element.childNodes].some((node) => node.nodeType === 3 && node.textContent.trim() !== '');
  return [...sheet.querySelectorAll('[data-section]')].map((block) => {
    const box = block.getBoundingClientRect();
    const title = block.querySelector('h1, h2, h3, h4');
    let beside = null;
    if (title) {
      const head = title.getBoundingClientRect();
      const lefts = [...block.querySelectorAll('*')]
        .filter((element) => !title.contains(element) && ownText(element))
        .map((element) => element.getBoundingClientRect())
        .filter((text) => text.width > 0 && text.left >= head.right - 1 && text.top < head.bottom && text.bottom > head.top)
        .map((text) => text.left);
      if (lefts.length > 0) beside = (Math.min(...lefts) - page.left) / page.width;
    }
    return {id: block.dataset.section, left: (box.left - page.left) / page.width, right: (box.right - page.left) / page.width,
            top: (box.top - page.top) / page.height, bottom: (box.bottom - page.top) / page.height, beside};
  });
};
"""

# Keeps, of the pages the fitting's hidden frames measure from the moment `__frameSince` is set,
# the fullest one no taller than the paper: its height and the whole document as measured (the
# measuring overrides included). Frames opened earlier belong to an earlier template's fitting.
FRAME_WATCH = """
if (window.__frameBest !== undefined) return true;
window.__frameBest = null;
window.__frameSince = Infinity;
const opened = new WeakMap();
new MutationObserver((records) => {
  for (const record of records) for (const node of record.addedNodes) if (node.tagName === 'IFRAME') opened.set(node, performance.now());
}).observe(document.body, {childList: true, subtree: true});
const watched = new WeakSet();
const content = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentDocument');
Object.defineProperty(HTMLIFrameElement.prototype, 'contentDocument', {configurable: true, get() {
  const page = content.get.call(this);
  const frame = this;
  const element = page && page.defaultView && page.defaultView.Element.prototype;
  if (element && !watched.has(element)) {
    watched.add(element);
    const height = Object.getOwnPropertyDescriptor(element, 'scrollHeight');
    Object.defineProperty(element, 'scrollHeight', {configurable: true, get() {
      const value = height.get.call(this);
      const best = window.__frameBest;
      if (this.classList.contains('resume-export') && (opened.get(frame) ?? -1) >= window.__frameSince
          && value <= 1123 && (!best || value > best.height)) {
        window.__frameBest = {height: value, html: '<!DOCTYPE html>\\n' + this.ownerDocument.documentElement.outerHTML};
      }
      return value;
    }});
  }
  return page;
}});
return true;
"""

# Picks every template of the picker in turn and reads its drawing as soon as it is drawn: where
# the sections stand, not how their lines fall, so fonts still loading change nothing it tells.
# Picked by the page's own click, so the sweep costs a layout a template, not WebDriver rounds.
# With `measured`, it then waits for the live preview's fit and takes the fullest page its frames
# measured (FRAME_WATCH).
TEMPLATE_SWEEP = SECTION_BOXES + """
const done = arguments[arguments.length - 1];
const [limitMs, measured] = arguments;
const tick = () => new Promise((resolve) => setTimeout(resolve, 20));
const sheet = () => document.querySelector('[data-testid=preview-sheet]');
(async () => {
  const drawings = {}, pages = {};
  for (const button of document.querySelectorAll('[data-template-id]')) {
    const template = button.dataset.templateId;
    window.__frameSince = performance.now();
    window.__frameBest = null;
    button.click();
    const deadline = Date.now() + limitMs;
    let boxes = [];
    while (boxes.length === 0) {
      await tick();
      if (Date.now() > deadline) throw new Error(`${template} was not drawn`);
      if (button.getAttribute('aria-pressed') !== 'true' || document.querySelector('[data-testid=preview-sheet] [data-template-loading]')) continue;
      boxes = sectionBoxes();
    }
    drawings[template] = boxes;
    if (!measured) continue;
    while (sheet().dataset.fit === 'waiting') {
      await tick();
      if (Date.now() > deadline) throw new Error(`the live fit of ${template} did not end`);
    }
    pages[template] = window.__frameBest;
  }
  done({drawings, pages});
})().catch((error) => done(String(error)));
"""


def columns_of(blocks):
    """The columns of a drawing, each {left, right, ids} in shares of the page width, and the share
    where the main text of a titled-row layout begins (None without one). Blocks at one left edge
    are one column; a template has columns when two such groups overlap in height."""
    groups = []
    for block in sorted(blocks, key=lambda b: b["left"]):
        group = next((g for g in groups if abs(g["left"] - block["left"]) < 0.01), None)
        if group is None:
            group = {"left": block["left"], "right": block["right"], "top": block["top"], "bottom": block["bottom"], "ids": []}
            groups.append(group)
        group["right"] = max(group["right"], block["right"])
        group["top"] = min(group["top"], block["top"])
        group["bottom"] = max(group["bottom"], block["bottom"])
        group["ids"].append(block["id"])
    side_by_side = any(a is not b and a["top"] < b["bottom"] and b["top"] < a["bottom"] for a in groups for b in groups)
    besides = [block["beside"] for block in blocks if block["beside"] is not None]
    # Titles beside their content in most sections: a column of labels beside the text.
    labelled = len(besides) * 2 > len(blocks)
    if side_by_side:
        return groups, None
    if labelled:
        return [{"left": min(g["left"] for g in groups), "right": max(g["right"] for g in groups),
                 "ids": [i for g in groups for i in g["ids"]]}], min(besides)
    return None, None


def column_layouts(drawings):
    """(columns, main_from) of each template whose drawing has columns, by template id, in the
    order of the drawings."""
    layouts = {}
    for template, blocks in drawings.items():
        columns, main_from = columns_of(blocks)
        if columns:
            layouts[template] = (columns, main_from)
    return layouts


def printed_words(pdf):
    boxes = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], capture_output=True, text=True, check=True).stdout
    return [tuple(map(float, match)) for match in
            re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"', boxes)]


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)$", info, re.M).group(1))


def read_print(pdf, fields, columns, main_from):
    """What a fitted PDF holds: its pages, the fields missing, each column's lowest word and the
    printed width of the main column (the one holding the work experience), in points."""
    text = comparable(subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True, text=True, check=True).stdout)
    missing = [(kind, value) for kind, value in fields if comparable(value) not in text]
    words = printed_words(pdf)
    bottoms = []
    main_width = 0.0
    for column in columns:
        left = (main_from if main_from is not None and column.get("main") else column["left"]) * A4_PT[0]
        right = column["right"] * A4_PT[0]
        inside = [w for w in words if left - 2 <= (w[0] + w[2]) / 2 <= right + 2]
        bottoms.append(max((w[3] for w in inside), default=0.0))
        if column.get("main") and inside:
            main_width = max(w[2] for w in inside) - min(w[0] for w in inside)
    return {"pages": page_count(pdf), "missing": missing, "bottoms": bottoms, "main_width": main_width}


class Editor:
    """The editor of one stored resume in the real window, driven as a user drives it."""

    def __init__(self, desktop, session, out_dir):
        self.desktop, self.session, self.out_dir = desktop, session, out_dir
        self.find, self.click = element_finders(session)

    def script(self, body):
        return request("POST", f"{self.session}/execute/sync", {"script": body, "args": []})

    def attribute(self, selector, name):
        return request("GET", f"{self.session}/element/{self.find(selector)}/attribute/{name}")

    def open(self, document_id):
        base = self.script("return location.protocol + '//' + location.host;")
        request("POST", f"{self.session}/url", {"url": f"{base}/editor/{document_id}"})
        wait_until(lambda: self.click("//div[@data-testid='editor-toolbar']//button[normalize-space()='Theme']") or True,
                   "the theme button in the editor", 60)
        # The panel scrolls itself into view as it opens, so a click may land before it stops.
        templates_open = "return !!document.querySelector('[data-testid=theme-editor] details[open]');"
        wait_until(lambda: self.script(templates_open) or self.click("[data-testid=theme-editor] details > summary"),
                   "the template list", 30)
        wait_until(lambda: self.find("[data-template-id=classic]"), "the template picker", 30)

    def drawings(self, measured=False):
        """Every template's section boxes, by template id; with `measured`, also the fullest page
        the live fit's frames measured in each ({height, html}, or None), by template id."""
        if measured:
            self.script(FRAME_WATCH)
        request("POST", f"{self.session}/timeouts", {"script": SWEEP_LIMIT_S * 1000})
        swept = request("POST", f"{self.session}/execute/async",
                        {"script": TEMPLATE_SWEEP, "args": [DRAWING_LIMIT_S * 1000, measured]}, timeout=SWEEP_LIMIT_S)
        if not isinstance(swept, dict):
            raise AssertionError(f"the template sweep failed: {swept}")
        return (swept["drawings"], swept["pages"]) if measured else swept["drawings"]

    def print_on_paper(self, html, height_px, path):
        """Prints the document through the host on paper of A4 width and `height_px` CSS pixels,
        with no page margin (the frame measures without them); the PDF's path."""
        paper = (f"<style>@page {{ size: 210mm {height_px}px; margin: 0; }} "
                 "html { overflow: visible !important; }</style></head>")
        answer = invoke_in_page(self.session, "generate_pdf_preview", json.dumps({"html": html.replace("</head>", paper, 1)}))
        if "ok" not in answer:
            raise AssertionError(f"the print failed: {answer}")
        with open(path, "wb") as f:
            f.write(bytes(answer["ok"]["bytes"]))
        return path

    def switch(self, template):
        """Picks the template in the picker and waits until the live preview is drawn in it."""
        self.click(f"[data-template-id={template}]")
        wait_until(lambda: self.attribute(f"[data-template-id={template}]", "aria-pressed") == "true", f"{template} picked", 30)
        drawn = "return !document.querySelector('[data-testid=preview-sheet] [data-template-loading]');"
        wait_until(lambda: self.script(drawn), f"the drawing in {template}", 30)

    def export_pdf(self, name):
        """Exports the resume to PDF through the export dialog and the save dialog; the path."""
        path = os.path.join(self.out_dir, f"{name}.pdf")
        self.click("[data-testid=editor-export]")
        self.click("//div[@role='dialog']//button[normalize-space()='Export']")
        env = self.desktop.env
        dialog = wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Save$"], env=env,
                                                  capture_output=True, text=True).stdout.split(), "the save dialog", 60)[0]
        answer_save_dialog(env, dialog, path)
        status = wait_until(lambda: (value := self.attribute("[data-testid=export-status]", "data-status")) in ("success", "error") and value,
                            f"the export of {name}", EXPORT_LIMIT_S)
        if status != "success":
            shown = request("GET", f"{self.session}/element/{self.find('[data-testid=export-status]')}/text")
            raise AssertionError(f"the export of {name} failed: {shown}")
        self.click("//div[@role='dialog']//button[normalize-space()='Close']")
        wait_until(lambda: not self.script("return !!document.querySelector('[data-testid=export-status]');"), "the closed dialog")
        return path


def main():
    started = time.time()
    checks = []

    def check(name, ok, detail=""):
        checks.append((name, ok, detail))

    with open(FIXTURE) as f:
        fixture = json.load(f)
    with Desktop() as desktop, tempfile.TemporaryDirectory(prefix="qv-column-fit-") as out_dir:
        documents = store_resumes(desktop.env, fixture, fixture["resumes"])
        session = desktop.webdriver_session()
        editor = Editor(desktop, session, out_dir)
        wait_until(lambda: editor.find("[data-testid=dashboard-page]"), "the dashboard", 60)

        # The templates with columns, from the drawing of the 1.3-page resume in each.
        middle_id, middle = documents[1]
        editor.open(middle_id)
        drawings, pages = editor.drawings(measured=True)
        layouts = column_layouts(drawings)
        swept = time.time()
        check("some templates have columns", len(layouts) >= 2, repr(sorted(layouts)))
        check("the live fit measured a page in every template", all(pages.values()),
              repr(sorted(template for template, page in pages.items() if not page)))
        for template, page in pages.items():
            if not page:
                continue
            paper = page["height"] + AGREEMENT_SLACK_PX
            pdf = editor.print_on_paper(page["html"], paper, os.path.join(out_dir, f"frame-{template}.pdf"))
            check(f"{template}: the page the frame measured {page['height']} px tall prints on paper {paper} px tall",
                  page_count(pdf) == 1, f"{page_count(pdf)} pages")
        agreed = time.time()
        # The resumes hold the same sections in the same order, so a section's place names its
        # kind in each of them.
        kinds = {f"{middle_id}-s{i}": s["type"] for i, s in enumerate(middle["sections"])}

        results = {}
        for document_id, resume in documents:
            editor.open(document_id)
            fields = resume_fields(resume["sections"])
            for template in ["classic", *sorted(layouts)]:
                columns, main_from = layouts.get(template, ([{"left": 0.0, "right": 1.0, "ids": list(kinds)}], None))
                for column in columns:
                    column["kinds"] = {kinds[i] for i in column["ids"] if i in kinds}
                    column["main"] = "work_experience" in column["kinds"]
                editor.switch(template)
                at = time.time()
                pdf = editor.export_pdf(f"{template}-{document_id}")
                printed = read_print(pdf, fields, columns, main_from)
                printed["seconds"] = time.time() - at
                results[(resume["title"], template)] = printed
                kept = len(fields) - len(printed["missing"])
                print(f"[column fitting] {resume['title']} in {template}: {kept} of {len(fields)} fields kept, "
                      f"main column {printed['main_width']:.0f} pt, columns end at {[round(b) for b in printed['bottoms']]} pt, "
                      f"{printed['seconds']:.1f} s", flush=True)
                check(f"{resume['title']} in {template} prints one page", printed["pages"] == 1, str(printed["pages"]))
                lost_kinds = {kind for kind, _ in printed["missing"]}
                short = [round(bottom) for column, bottom in zip(columns, printed["bottoms"])
                         if column["kinds"] & lost_kinds and bottom < A4_PT[1] * 0.75]
                check(f"{resume['title']} in {template}: a column that lost content ends in the page's bottom quarter",
                      not short, f"missing {printed['missing'][:6]}, column ends {short} pt, limit {A4_PT[1] * 0.75:.0f}")
            classic = results[(resume["title"], "classic")]
            for template in sorted(layouts):
                printed = results[(resume["title"], template)]
                if printed["main_width"] + 3 >= classic["main_width"]:
                    check(f"{resume['title']} in {template} keeps at least Classic's fields",
                          len(printed["missing"]) <= len(classic["missing"]),
                          f"{len(fields) - len(printed['missing'])} against {len(fields) - len(classic['missing'])}")
        print(f"[column fitting] template sweep {swept - started:.0f} s, frame against print {agreed - swept:.0f} s, "
              f"whole stage {time.time() - started:.0f} s", flush=True)
    return report(checks, "column fitting in the real window")


if __name__ == "__main__":
    sys.exit(main())
