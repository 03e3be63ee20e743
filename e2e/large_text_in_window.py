#!/usr/bin/env python3
"""Every dialog the real window can open from its own workspace, at twice the text size (the
root font size doubled, which every size of the interface follows) in the window at its
smallest (1200 by 760), in both languages: each of its buttons can be scrolled to and is the
element drawn at its own centre, so Close, Cancel and the dialog's own action stay in reach in
the window's own engine, whose fonts and line heights are not the browser tests' ones.

Which modules draw a dialog or ask a confirmation is read from the interface's sources, as the
browser sweeps read them: one added there must be opened here or say what the window's own
workspace cannot give it.

Run inside `dbus-run-session --` (e2e/run-desktop-smoke does that).
"""
import json
import os
import re
import subprocess
import sys

from desktop_harness import BUILD, ROOT, Desktop, report, request, wait_until

QV_INVOKE = os.path.join(BUILD, "qv-invoke")
ESCAPE = "\ue00c"

# A name in either language of the interface.
def named(english, chinese):
    return f"^({english}|{chinese})$"


# (name, sources under ui/src, route, what shows the route is drawn, clicks that open it: each a
# selector and the name, as a pattern, of the element it must be).
OPENERS = [
    ("about", ["frame/chrome/AboutDialog.tsx"], "/dashboard", "[data-testid=about-button]", [("[data-testid=about-button]", None)]),
    ("create", ["views/dashboard/create/CreateResumeDialog.tsx", "views/dashboard/create/DialogFrame.tsx"], "/dashboard", "[data-testid=dashboard-create]",
     [("[data-testid=dashboard-create]", None)]),
    ("import", ["views/dashboard/create/ImportResumeDialog.tsx"], "/dashboard", "[data-testid=dashboard-create]",
     [("[data-testid=dashboard-page] button", "^(Import Resume|导入简历)")]),
    ("resume deletion", ["views/dashboard/useDashboard.ts"], "/dashboard", "[data-testid=resume-card]",
     [("[data-testid=resume-card] button", named("More", "更多")), ("[role=menuitem]", named("Delete", "删除"))]),
    ("gallery preview", ["views/gallery/TemplateGalleryPage.tsx"], "/templates", "[data-testid=template-gallery]",
     [("[data-testid=template-card][data-template=classic] button", named("Preview", "预览"))]),
    ("skill import", ["skills/SkillImportDialog.tsx"], "/skills", "[data-testid=skills-page]",
     [("[data-testid=skills-page] button", named("Import Skill", "导入 Skill"))]),
    ("skill deletion", ["skills/SkillDetailPanel.tsx"], "/skills", "[data-testid=skill-detail]",
     [("[data-testid=skill-detail] button", named("Delete", "删除"))]),
    ("profile clearing", ["views/profile/CareerProfilePage.tsx"], "/profile", "[data-testid=profile-import]",
     [("[data-testid=profile-page] button", named("Clear profile", "清空资料库"))]),
] + [
    (test_id, [source, shell], "/editor/$id", "[data-testid=editor-page]", [(f"[data-testid={test_id}]", None)])
    for test_id, source, shell in [
        ("editor-export", "export/ExportDialog.tsx", "export/ExportDialog.tsx"),
        ("editor-ai-jd-analysis", "editor/ai/JdAnalysisDialog.tsx", "editor/ai/AiDialogShell.tsx"),
        ("editor-ai-tailor", "editor/ai/TailorDialog.tsx", "editor/ai/AiDialogShell.tsx"),
        ("editor-ai-translate", "editor/ai/TranslateDialog.tsx", "editor/ai/AiDialogShell.tsx"),
        ("editor-ai-cover-letter", "editor/ai/CoverLetterDialog.tsx", "editor/ai/AiDialogShell.tsx"),
        ("editor-ai-grammar-check", "editor/ai/GrammarCheckDialog.tsx", "editor/ai/AiDialogShell.tsx"),
        ("editor-ai-settings", "views/settings/SettingsDialog.tsx", "views/settings/SettingsDialog.tsx"),
    ]
]

# What the window's own workspace cannot give a dialog here; the browser sweeps open these
# with the host's answers played by a double.
NEEDS_MORE = {
    "views/settings/account/LedgerDialog.tsx": "a signed-in platform account",
    "update/UpdateDialog.tsx": "an update offered by the update service",
    "announcements/AnnouncementDialog.tsx": "announcements of the platform",
    "ai/tasks/AiGenerateDialog.tsx": "a posting in the job library",
    "jobs/views/JobsPage.tsx": "a posting in the job library",
    "jobs/views/PasteTab.tsx": "a posting in the job library",
    "jobs/views/JobDetailView.tsx": "a posting in the job library",
    "views/batch/BatchGeneratePage.tsx": "a resume the batch made",
    "views/profile/useProfileImport.ts": "a picture chosen in the system's file chooser",
    "views/dashboard/create/fileImport.ts": "a picture chosen in the system's file chooser",
}

CLICK = """
const [selector, name] = arguments;
const shown = Array.from(document.querySelectorAll(selector)).filter((e) => e.getClientRects().length > 0 && !e.disabled);
const hit = name === null ? shown[0] : shown.find((e) => new RegExp(name).test(e.getAttribute('aria-label') || e.innerText.trim()));
if (!hit) return false;
hit.click();
return true;
"""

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

# The fade a dialog opens with has ended (a spinner's turning never ends).
SETTLED = ("document.querySelector('[role=dialog], [role=alertdialog]') !== null && document.getAnimations()"
           ".every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity)")


def layer_sources():
    """The modules under ui/src that draw a dialog surface or ask the confirm hook."""
    root = os.path.join(ROOT, "ui", "src")
    surfaces = re.compile(r"<(ModalSurface|ModalDialog|DialogFrame|AiDialogShell)\b|useConfirm\(\)")
    own = {"components/ModalSurface.tsx", "components/ModalDialog.tsx", "components/confirm/ConfirmProvider.tsx"}
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), root)
            if re.search(r"\.tsx?$", name) and not re.search(r"\.test\.tsx?$", name) and path not in own:
                with open(os.path.join(folder, name)) as f:
                    if surfaces.search(f.read()):
                        found.append(path)
    return sorted(found)


def imported_skill():
    return {"id": "coach", "name": "Interview coach", "description": "Practice interviews", "version": "1.0.0", "author": "Ana",
            "source": "imported", "icon": None, "tags": [], "references": [], "requiredContext": [], "variables": [], "enabled": True,
            "capabilities": [{"id": "default", "name": "Interview coach", "description": "d", "matchOn": {"scenarios": [], "categories": [], "keywords": []},
                              "prompt": "Coach.", "outputFormat": "stream", "requiresTools": []}],
            "createdAtEpochMs": 0, "updatedAtEpochMs": 0}


def main():
    checks = []
    sources = layer_sources()
    opened = {source for _, components, *_ in OPENERS for source in components}
    checks.append(("every dialog of the sources is opened here or says what it needs",
                   bool(sources) and all(source in opened or source in NEEDS_MORE for source in sources),
                   repr([source for source in sources if source not in opened and source not in NEEDS_MORE])))
    checks.append(("every source named here draws a dialog", all(source in sources for source in opened | set(NEEDS_MORE)),
                   repr(sorted(source for source in opened | set(NEEDS_MORE) if source not in sources))))
    with Desktop() as desktop:
        def invoke(command, args):
            done = subprocess.run([QV_INVOKE, command, json.dumps(args)], env=desktop.env, capture_output=True, text=True, check=True)
            return json.loads(done.stdout)

        document_id = invoke("create_document", {"input": {"title": "Large text resume"}})["id"]
        invoke("save_skill", {"skill": imported_skill()})
        session = desktop.webdriver_session()

        def page_value(expression):
            return request("POST", f"{session}/execute/sync", {"script": f"return {expression};", "args": []})

        def run(script, *args):
            return request("POST", f"{session}/execute/sync", {"script": script, "args": list(args)})

        def press(key):
            request("POST", f"{session}/actions", {"actions": [{"type": "key", "id": "keys", "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

        def show(path, ready):
            if path != "/dashboard" and page_value("location.pathname") == path.split("?")[0]:
                show("/dashboard", "[data-testid=theme-toggle]")
            page_value(f"(history.pushState({{}}, '', {json.dumps(path)}), dispatchEvent(new PopStateEvent('popstate')), true)")
            wait_until(lambda: page_value(f"Array.from(document.querySelectorAll({json.dumps(ready)})).some((e) => e.getClientRects().length > 0)"
                                          " && document.fonts.status === 'loaded'"), path)

        show("/dashboard", "[data-testid=theme-toggle]")
        size = page_value("[window.outerWidth, window.outerHeight, window.innerWidth, window.innerHeight]")
        checks.append(("the window is at its smallest, 1200 by 760", size[:2] == [1200, 760] or size[2:] == [1200, 760], repr(size)))
        page_value("(document.documentElement.style.fontSize = '200%', true)")
        for locale in ("zh", "en"):
            show("/dashboard", "[data-testid=theme-toggle]")
            if page_value("document.documentElement.lang") != locale:
                page_value("document.querySelector('[data-testid=language-toggle]').click()")
                wait_until(lambda: page_value("document.documentElement.lang") == locale, f"the {locale} interface")
            for name, _, route, ready, clicks in OPENERS:
                show(route.replace("$id", document_id), ready)
                for selector, label in clicks:
                    wait_until(lambda: run(CLICK, selector, label), f"{name}: {selector} {label or ''}")
                wait_until(lambda: page_value(SETTLED), f"the {name} dialog")
                out = run(OUT_OF_REACH)
                checks.append((f"{locale} {name}: every button in reach at 200 % text", out == [], repr(out)))
                press(ESCAPE)
                wait_until(lambda: page_value("document.querySelector('[role=dialog], [role=alertdialog]') === null"), f"the {name} dialog to close")
    return report(checks, "large text in the window")


if __name__ == "__main__":
    sys.exit(main())
