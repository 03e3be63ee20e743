#!/usr/bin/python3
"""Second start: the real program under Xvfb and openbox, started twice on one workspace. The
second process shows the first one's window and exits with status 0; there is never a second
window on the same data; the first program runs on with its window shown. qv-invoke still runs
beside it. A start on a workspace whose window lock cannot be taken (a folder, a FIFO or a
read-only file at "window.lock") refuses with a message naming it and opens no window. Run
inside dbus-run-session."""
import os
import stat
import subprocess
import sys

from desktop_harness import BUILD, PROGRAM, Desktop, report, wait_until

QV_INVOKE = os.path.join(BUILD, "qv-invoke")


def program_windows(env):
    """The program's main windows and whether each is shown."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    states = []
    for line in tree.splitlines():
        if '"Quorvane"' in line and "1200x760" in line:
            info = subprocess.run(["xwininfo", "-id", line.split()[0]], env=env, capture_output=True,
                                  text=True).stdout
            states.append("IsViewable" in info)
    return states


def place_folder(path):
    os.mkdir(path)


def place_fifo(path):
    os.mkfifo(path, 0o600)


def place_read_only_file(path):
    with open(path, "w") as file:
        file.write("x")
    os.chmod(path, stat.S_IRUSR)


def refused_starts(desktop, checks):
    """Each on a workspace of its own, beside the running first program."""
    for name, place in [("folder", place_folder), ("FIFO", place_fifo), ("read-only file", place_read_only_file)]:
        env = dict(desktop.env, XDG_DATA_HOME=os.path.join(desktop.home, "refused-" + name.replace(" ", "-")))
        workspace = os.path.join(env["XDG_DATA_HOME"], "com.quorvane.desktop", "workspace")
        os.makedirs(workspace)
        lock = os.path.join(workspace, "window.lock")
        place(lock)
        try:
            started = subprocess.run([PROGRAM], env=env, capture_output=True, text=True, timeout=120)
            refused, said = started.returncode != 0 and lock in started.stderr, f"status {started.returncode}: {started.stderr}"
        except subprocess.TimeoutExpired:
            refused, said = False, "the program ran on, with a window of its own"
        checks.append((f"a {name} at window.lock refuses the start", refused, said))
    checks.append(("the refused starts opened no window", program_windows(desktop.env) == [True],
                   f"windows shown: {program_windows(desktop.env)}"))


def main():
    checks = []
    with Desktop(automation=False) as desktop:
        first = desktop.start([PROGRAM])
        wait_until(lambda: program_windows(desktop.env) == [True], "the first window", 120)
        second = desktop.start([PROGRAM], stderr=subprocess.PIPE)
        try:
            status = second.wait(timeout=60)
        except subprocess.TimeoutExpired:
            status = None
        checks.append(("the second start exits with status 0", status == 0, f"status {status}"))
        said = second.stderr.read().decode() if status is not None else ""
        checks.append(("the second start asked the first to show its window",
                       "already running" not in said, said))
        checks.append(("the first program runs on", first.poll() is None, f"ended with {first.poll()}"))
        windows = program_windows(desktop.env)
        checks.append(("one window, shown", windows == [True], f"windows shown: {windows}"))
        invoked = subprocess.run([QV_INVOKE, "get_workspace_settings_snapshot", "{}"], env=desktop.env,
                                 capture_output=True, text=True, timeout=60)
        checks.append(("qv-invoke runs beside the program", invoked.returncode == 0, invoked.stderr))
        refused_starts(desktop, checks)
    return report(checks, "second start")


if __name__ == "__main__":
    sys.exit(main())
