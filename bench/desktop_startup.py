#!/usr/bin/env python3
"""Start-up time, idle memory and bridge round trip of the program, side by side with a bare
WebKitGTK page started with the same environment.

Start-up: from exec to the first reply the host gives to a page's bridge call (both programs
are measured by the same preloaded probe). Memory: proportional set size of the program and
every process it started, after it has been idle for a while; and the same counted among those
processes only, so that another program mapping the same libraries at the time (another WebKit
page on a shared machine) lowers neither figure. The two programs take turns, so a change in the
machine's load falls on both. Run inside dbus-run-session."""
import collections
import os
import statistics
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop_harness import BUILD, PROGRAM, ROOT, Desktop, run_script, wait_until  # noqa: E402

RUNS = int(os.environ.get("QV_BENCH_RUNS", "5"))
IDLE_SECONDS = 3.0
PAGE = os.sysconf("SC_PAGE_SIZE")
FRAME_MASK = (1 << 55) - 1
PROBE = os.path.join(BUILD, "bench", "libqv-first-reply-probe.so")
BARE = os.path.join(BUILD, "bench", "qv-bare-webview")


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, pending = [pid], [pid]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def own_pss_kib(pids):
    """The memory of these processes alone: private pages as the kernel counts them, and each
    page of a file or shared mapping once, however many of them map it. Reading page frame numbers
    needs root; without them the figure is None."""
    private_kib = 0
    frames = set()
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps") as f:
                lines = f.read().splitlines()
            pagemap = open(f"/proc/{pid}/pagemap", "rb")
        except OSError:
            continue
        with pagemap:
            mapping = None
            for line in lines:
                fields = line.split()
                if not fields[0].endswith(":"):
                    start, end = (int(part, 16) for part in fields[0].split("-"))
                    mapped_file = len(fields) > 5 and fields[5].startswith("/")
                    mapping = (start, end, mapped_file or "s" in fields[1])
                elif fields[0] == "Pss:" and mapping and not mapping[2]:
                    private_kib += int(fields[1])
                elif fields[0] == "Rss:" and mapping and mapping[2] and int(fields[1]):
                    start, end, _ = mapping
                    pagemap.seek(start // PAGE * 8)
                    for (entry,) in struct.iter_unpack("<Q", pagemap.read((end - start) // PAGE * 8)):
                        if entry >> 63:
                            frames.add(entry & FRAME_MASK)
    if frames == {0}:
        return None
    return private_kib + len(frames) * PAGE // 1024


def measure(desktop, argv):
    marker = tempfile.mktemp(prefix="qv-first-reply-")
    desktop.env["LD_PRELOAD"] = PROBE
    desktop.env["QV_FIRST_REPLY_FILE"] = marker
    started = time.time() * 1000
    process = desktop.start(argv)
    del desktop.env["LD_PRELOAD"]
    try:
        wait_until(lambda: os.path.exists(marker) and os.path.getsize(marker) > 0, "the first bridge reply", 60)
        with open(marker) as f:
            first_reply = int(f.read().strip()) - started
        time.sleep(IDLE_SECONDS)
        pids = descendants(process.pid)
        memory = (pss_kib(pids), own_pss_kib(pids))
    finally:
        process.terminate()
        process.wait(timeout=10)
        if os.path.exists(marker):
            os.unlink(marker)
    return first_reply, memory


def bridge_round_trip(desktop, calls=500):
    session = desktop.webdriver_session()
    wait_until(lambda: run_script(session, "arguments[0](!!window.__QUORVANE__)"), "the bridge")
    per_call = run_script(session, f"""
        const done = arguments[0];
        (async () => {{
          for (let i = 0; i < 20; i++) await window.__QUORVANE__.invoke('get_bootstrap_context', {{}});
          const start = performance.now();
          for (let i = 0; i < {calls}; i++) await window.__QUORVANE__.invoke('get_bootstrap_context', {{}});
          done((performance.now() - start) / {calls});
        }})();""")
    return per_call


def first_screen_files(desktop):
    """The scripts and stylesheets the start page has loaded once it has been idle, with their
    sizes in the built interface."""
    session = desktop.webdriver_session()
    wait_until(lambda: run_script(session, "arguments[0](document.readyState === 'complete')"), "the start page")
    time.sleep(IDLE_SECONDS)
    paths = run_script(session, """
        const done = arguments[0];
        const names = performance.getEntriesByType('resource').map((entry) => entry.name);
        names.push(...[...document.querySelectorAll('script[src], link[rel=stylesheet]')].map((node) => node.src || node.href));
        done([...new Set(names.map((name) => new URL(name).pathname))]);""")
    files = []
    for path in paths:
        local = os.path.join(ROOT, "dist", path.lstrip("/"))
        if path.endswith((".js", ".css")) and os.path.isfile(local):
            files.append((path.rsplit("/", 1)[-1], os.path.getsize(local)))
    return sorted(files, key=lambda file: -file[1])


def median_or_none(values):
    return None if None in values else statistics.median(values)


def main():
    programs = (("bare WebKitGTK page", [BARE]), ("quorvane", [PROGRAM]))
    samples = collections.defaultdict(list)
    with Desktop(automation=False) as desktop:
        for _ in range(RUNS):
            for name, argv in programs:
                samples[name].append(measure(desktop, argv))
    results = {name: (statistics.median(start for start, _ in runs),
                      statistics.median(memory[0] for _, memory in runs),
                      median_or_none([memory[1] for _, memory in runs]))
               for name, runs in samples.items()}
    with Desktop(automation=True) as desktop:
        round_trip = bridge_round_trip(desktop)
    with Desktop(automation=True) as desktop:
        first_screen = first_screen_files(desktop)

    bare_start, bare_memory, bare_own = results["bare WebKitGTK page"]
    app_start, app_memory, app_own = results["quorvane"]
    mib = lambda kib: "n/a" if kib is None else f"{kib / 1024:.1f}"
    print(f"{'':24}{'start (ms)':>12}{'PSS (MiB)':>12}{'alone (MiB)':>13}")
    for name, (start, memory, own) in results.items():
        print(f"{name:24}{start:12.0f}{memory / 1024:12.1f}{mib(own):>13}")
    own_ratio = "n/a" if app_own is None else f"{app_own / bare_own:.2f}"
    print(f"{'ratio':24}{app_start / bare_start:12.2f}{app_memory / bare_memory:12.2f}{own_ratio:>13}"
          "   (targets 1.25, 1.25)")
    print(f"machine load at the end: {' '.join(f'{load:.1f}' for load in os.getloadavg())}")
    print(f"bridge round trip: {round_trip:.3f} ms a call (target 1 ms)")
    total = sum(size for _, size in first_screen)
    print(f"the start page loads {len(first_screen)} files, {total / 1000:.1f} kB:")
    for name, size in first_screen:
        print(f"  {name:44}{size / 1000:10.1f} kB")


if __name__ == "__main__":
    main()
