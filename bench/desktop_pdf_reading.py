#!/usr/bin/env python3
"""Reading PDFs with pdf.js in the program's own web process, with the script engine settings the
program starts it with and with the engine's defaults, taken in turn: opening each test PDF,
the text of every page and every page drawn on a canvas, as the print preview and the one-page
fitting do. Run inside dbus-run-session."""
import base64
import glob
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop_harness import ROOT, Desktop, run_script, wait_until  # noqa: E402

RUNS = int(os.environ.get("QV_BENCH_RUNS", "5"))
ENGINE_DEFAULTS = {"JSC_thresholdForJITAfterWarmUp": "500", "JSC_thresholdForJITSoon": "100"}
PDFS = sorted(glob.glob(os.path.join(ROOT, "e2e", "browser", "harness", "fixtures", "*.pdf")))


def read_pdfs_ms(settings):
    pdf_module = "/assets/" + os.path.basename(glob.glob(os.path.join(ROOT, "dist", "assets", "pdf-*.js"))[0])
    files = [base64.b64encode(open(path, "rb").read()).decode() for path in PDFS]
    with Desktop(automation=True) as desktop:
        desktop.env.update(settings)
        session = desktop.webdriver_session()
        wait_until(lambda: run_script(session, "arguments[0](document.readyState === 'complete')"), "the start page")
        return run_script(session, f"""
            const done = arguments[0];
            (async () => {{
              const pdfjs = await import({json.dumps(pdf_module)});
              pdfjs.GlobalWorkerOptions.workerSrc = '/pdfjs/pdf.worker.min.mjs';
              const files = {json.dumps(files)}.map((text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
              const start = performance.now();
              for (const data of files) {{
                const task = pdfjs.getDocument({{ data }});
                const pdf = await task.promise;
                for (let number = 1; number <= pdf.numPages; number++) {{
                  const page = await pdf.getPage(number);
                  await page.getTextContent();
                  const viewport = page.getViewport({{ scale: 1.5 }});
                  const canvas = document.createElement('canvas');
                  canvas.width = viewport.width;
                  canvas.height = viewport.height;
                  await page.render({{ canvas, canvasContext: canvas.getContext('2d'), viewport }}).promise;
                }}
                await task.destroy();
              }}
              done(performance.now() - start);
            }})().catch((error) => done(String(error)));""")


def main():
    samples = {"program's settings": [], "engine defaults": []}
    for _ in range(RUNS):
        samples["program's settings"].append(read_pdfs_ms({}))
        samples["engine defaults"].append(read_pdfs_ms(ENGINE_DEFAULTS))
    for name, times in samples.items():
        if not all(isinstance(time, (int, float)) for time in times):
            sys.exit(f"{name}: {times}")
        print(f"{name:20} {statistics.median(times):8.0f} ms to read {len(PDFS)} PDFs")
    ours, defaults = (statistics.median(samples[name]) for name in samples)
    print(f"ratio {ours / defaults:.2f}; machine load at the end: {' '.join(f'{load:.1f}' for load in os.getloadavg())}")


if __name__ == "__main__":
    main()
