#!/usr/bin/python3
"""Tray test: the real program under Xvfb and openbox, with and without a status-notifier host
(tests/doubles/status_notifier_watcher.py) on the session bus.

With a host and minimize-to-tray on, closing the window hides it and the process lives; the
menu's "show" item brings it back and its "quit" item ends the program with status 0. With no
host, with minimize-to-tray off at the start, or with settings that cannot be read at the close,
closing the window ends the program with status 0. The menu is English
for the locale "en-US" and Chinese otherwise. Run inside dbus-run-session (e2e/run-tray-smoke
gives each scenario its own bus)."""
import json
import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

from desktop_harness import BUILD, PROGRAM, WATCHER, Desktop, wait_until, window_state

QV_INVOKE = os.path.join(BUILD, "qv-invoke")


def session_bus(env):
    return Gio.DBusConnection.new_for_address_sync(
        env["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def call(bus, name, path, interface, method, args, reply_type=None):
    return bus.call_sync(name, path, interface, method, args,
                         GLib.VariantType(reply_type) if reply_type else None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def menu_items(bus, item):
    """The menu's object path and its items' ids by label."""
    bus_name, path = item
    menu_path = call(bus, bus_name, path, "org.freedesktop.DBus.Properties", "Get",
                     GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")))[0]
    _, layout = call(bus, bus_name, menu_path, "com.canonical.dbusmenu", "GetLayout",
                     GLib.Variant("(iias)", (0, -1, [])))
    labels = {}
    for child in layout[2]:
        item_id, properties, _ = child
        if "label" in properties:
            labels[properties["label"]] = item_id
    return menu_path, labels


def click(bus, item, menu_path, item_id):
    call(bus, item[0], menu_path, "com.canonical.dbusmenu", "Event",
         GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("i", 0), 0)))


def settings_path(desktop):
    return os.path.join(desktop.env["XDG_DATA_HOME"], "com.quorvane.desktop", "workspace", "settings",
                        "workspace-settings.json")


def write_settings(desktop, locale, minimize_to_tray):
    """The program writes its default settings; the test then edits the file by hand, as a
    user could (the appearance command itself accepts only "en" and "zh")."""
    subprocess.run([QV_INVOKE, "get_workspace_settings_snapshot", "{}"], env=desktop.env, check=True,
                   stdout=subprocess.DEVNULL)
    path = settings_path(desktop)
    with open(path) as f:
        document = json.load(f)
    document["locale"] = locale
    document["window"]["minimizeToTray"] = minimize_to_tray
    with open(path, "w") as f:
        json.dump(document, f, ensure_ascii=False, indent=2)


def change_settings_before_close(desktop, change):
    """The settings as the close finds them: with "unreadable" the file no longer parses; with
    "on" minimize-to-tray is switched on by hand, which leaves the icon as the start made it."""
    path = settings_path(desktop)
    if change == "unreadable":
        with open(path, "w") as f:
            f.write("{ not json")
    elif change == "on":
        with open(path) as f:
            document = json.load(f)
        document["window"]["minimizeToTray"] = True
        with open(path, "w") as f:
            json.dump(document, f, ensure_ascii=False, indent=2)


def scenario(name, host, locale, minimize_to_tray, checks, at_close=None):
    with Desktop(automation=False) as desktop:
        write_settings(desktop, locale, minimize_to_tray)
        registrations = os.path.join(desktop.home, "registrations")
        if host:
            desktop.start(["/usr/bin/python3", WATCHER, registrations])
            wait_until(lambda: os.path.exists(registrations), "the watcher double")
        program = desktop.start([PROGRAM])
        wait_until(lambda: window_state(desktop.env) == "viewable", "the main window")
        item = None
        if host:
            line = wait_until(lambda: open(registrations).read().strip(), "the tray registration")
            item = tuple(line.splitlines()[0].split(" ", 1))
            time.sleep(0.5)  # the indicator learns of the host through a signal

        change_settings_before_close(desktop, at_close)
        subprocess.run(["wmctrl", "-c", "Quorvane"], env=desktop.env)
        if host and minimize_to_tray and at_close is None:
            time.sleep(1.0)
            checks.append((f"{name}: close hides the window and the program lives",
                           program.poll() is None and window_state(desktop.env) == "hidden"))
            bus = session_bus(desktop.env)
            menu_path, labels = menu_items(bus, item)
            show, quit_ = ("Show Main Window", "Quit Quorvane") if locale.startswith("en") else ("显示主窗口", "退出 Quorvane")
            checks.append((f"{name}: menu labels for {locale!r}", show in labels and quit_ in labels))
            click(bus, item, menu_path, labels[show])
            shown = wait_until(lambda: window_state(desktop.env) == "viewable", "the window shown again", 10)
            checks.append((f"{name}: 'show' restores the window", bool(shown)))
            try:
                click(bus, item, menu_path, labels[quit_])
            except GLib.Error:
                pass  # the program may be gone before it answers the click
            try:
                status = program.wait(timeout=10)
            except subprocess.TimeoutExpired:
                status = None
            checks.append((f"{name}: 'quit' ends the program with status 0", status == 0))
        else:
            try:
                status = program.wait(timeout=10)
            except subprocess.TimeoutExpired:
                status = None
            checks.append((f"{name}: close ends the program with status 0", status == 0))


def main():
    checks = []
    which = sys.argv[1] if len(sys.argv) > 1 else "all"
    # The last member: how the settings change between the start and the close.
    scenarios = {
        "host-zh": (True, "zh", True, None),
        "host-en": (True, "en-US", True, None),
        "no-host": (False, "zh", True, None),
        "tray-off": (True, "zh", False, None),
        "tray-off-unreadable": (True, "zh", False, "unreadable"),
        "tray-off-on-by-hand": (True, "zh", False, "on"),
        "tray-on-unreadable": (True, "zh", True, "unreadable"),
    }
    for name, (host, locale, minimize, at_close) in scenarios.items():
        if which in ("all", name):
            scenario(name, host, locale, minimize, checks, at_close)
    failed = [c for c in checks if not c[1]]
    for name, ok in checks:
        print(f"{'ok  ' if ok else 'FAIL'} {name}")
    print(f"tray smoke: {len(checks) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
