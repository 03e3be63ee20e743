"""The dialogs of the real window: the modules of the interface that draw a dialog or ask a
confirmation (read from its sources, as the browser sweeps read them), how each is opened from
the window's own workspace, and what the others need that this workspace cannot give them."""
import json
import os
import re

from desktop_harness import ROOT, request, wait_until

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




def seed(invoke):
    """What the dialogs need in the workspace; the id of the resume the editor's dialogs open on."""
    invoke("save_skill", {"skill": imported_skill()})
    return invoke("create_document", {"input": {"title": "Dialog resume"}})["id"]


def sources_checks():
    """Every dialog of the sources is opened here or says what it needs, and every one named is one."""
    sources = layer_sources()
    opened = {source for _, components, *_ in OPENERS for source in components}
    named_here = opened | set(NEEDS_MORE)
    return [
        ("every dialog of the sources is opened here or says what it needs", bool(sources) and all(source in named_here for source in sources),
         repr([source for source in sources if source not in named_here])),
        ("every source named here draws a dialog", all(source in sources for source in named_here), repr(sorted(source for source in named_here if source not in sources))),
    ]


def screens(session):
    """page_value(expression) reads the page; show(path, ready) shows a screen as the side rail
    does and waits until `ready` is drawn. A screen of the route shown now (another tab of it) is
    opened anew, from the dashboard: the route keeps its view when only the search changes."""
    def page_value(expression):
        return request("POST", f"{session}/execute/sync", {"script": f"return {expression};", "args": []})

    def show(path, ready):
        if path != "/dashboard" and page_value("location.pathname") == path.split("?")[0]:
            show("/dashboard", "[data-testid=theme-toggle]")
        page_value(f"(history.pushState({{}}, '', {json.dumps(path)}), dispatchEvent(new PopStateEvent('popstate')), true)")
        wait_until(lambda: page_value(f"Array.from(document.querySelectorAll({json.dumps(ready)})).some((e) => e.getClientRects().length > 0)"
                                      " && document.fonts.status === 'loaded'"), path)

    return page_value, show


def open_dialog(session, show, opener, document_id):
    """Shows the opener's screen, opens its dialog and waits until it has faded in."""
    name, _, route, ready, clicks = opener
    show(route.replace("$id", document_id), ready)
    for selector, label in clicks:
        wait_until(lambda: request("POST", f"{session}/execute/sync", {"script": CLICK, "args": [selector, label]}), f"{name}: {selector} {label or ''}")
    wait_until(lambda: request("POST", f"{session}/execute/sync", {"script": f"return {SETTLED};", "args": []}), f"the {name} dialog")


def close_dialog(session, name):
    """Escape, as a user closes it, and waits until no dialog is left."""
    request("POST", f"{session}/actions", {"actions": [{"type": "key", "id": "keys", "actions": [{"type": "keyDown", "value": ESCAPE}, {"type": "keyUp", "value": ESCAPE}]}]})
    wait_until(lambda: request("POST", f"{session}/execute/sync", {"script": "return document.querySelector('[role=dialog], [role=alertdialog]') === null;", "args": []}),
               f"the {name} dialog to close")
