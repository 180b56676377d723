"""End-to-end cases for a screen reader: the program runs with QT_ACCESSIBILITY=1 on a private
session bus (dbus-run-session), and atspi_tree.py reads its tree over AT-SPI with pyatspi, as
a screen reader would, while the keys drive it through the main window, the work time query,
the task editor, the date and time editor and a message box."""

import json
import os
import shutil
import signal
import subprocess
import time

from e2e_session import Failure, expect, stamp_file, task_file
from selector_cases import click_dialog_units

THREE_TASKS = [("Budget", 1, 100), ("Mail", 2, 50), ("Phone", 3, 0)]
TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")


class Bus:
    """A private session bus of the program's user, kept open by dbus-run-session until
    stop(); AT-SPI's own bus and registry start on it when first asked for."""

    def __init__(self, s):
        self.session = s
        # The reader runs as the program's user, who may not enter the source tree (a clone in
        # a private home folder): it reads a copy beside the program's.
        self.script = os.path.join(s.root, "atspi_tree.py")
        shutil.copy2(TREE, self.script)
        os.chmod(self.script, 0o644)
        s.own_runtime()
        env = {"PATH": "/usr/bin:/bin", "HOME": s.runtime, "XDG_RUNTIME_DIR": s.runtime,
               "DISPLAY": s.display}
        self.proc = subprocess.Popen(
            s.as_user(["dbus-run-session", "--", "sh", "-c",
                       'echo "$DBUS_SESSION_BUS_ADDRESS"; exec sleep 600']),
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self.address = self.proc.stdout.readline().decode().strip()
        if not self.address:
            raise Failure("dbus-run-session gave no bus")
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        # Qt joins AT-SPI only once its bus runs: a screen reader started it first.
        self.tree()

    def program_env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_ACCESSIBILITY": "1",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def tree(self):
        out = subprocess.run(self.session.as_user(["python3", self.script, "hourvane"]),
                             env=self.env, capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise Failure("atspi_tree.py failed:\n" + out.stderr)
        return json.loads(out.stdout or "[]")

    def stop(self):
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.proc.wait(timeout=10)


def window_nodes(tree, role, name):
    """The window of `role` called `name` and every object inside it."""
    for index, node in enumerate(tree):
        if node["role"] == role and node["name"] == name and "showing" in node["states"]:
            inside = [node]
            for child in tree[index + 1:]:
                if child["depth"] <= node["depth"]:
                    break
                inside.append(child)
            return inside
    shown = [(n["role"], n["name"]) for n in tree if n["depth"] == 1]
    raise Failure("no %s %r in the tree; its windows: %r" % (role, name, shown))


def check_window(tree, role, name, expected):
    """Every object shown in the window has a role of its own and something to read (a
    container holds the objects that have), a dialog is modal, and the named objects are
    there."""
    nodes = window_nodes(tree, role, name)
    expect(role != "dialog" or "modal" in nodes[0]["states"], name + " is not modal")
    for index, node in enumerate(nodes[1:], 1):
        holds = index + 1 < len(nodes) and nodes[index + 1]["depth"] > node["depth"]
        if "showing" not in node["states"]:
            continue
        expect(node["role"] not in ("filler", "unknown"),
               "%s: %r has no role: %r" % (name, node["name"], node))
        expect(node["name"].strip() or node.get("text", "").strip() or holds,
               "%s: a %s with nothing to read" % (name, node["role"]))
    found = {(n["role"], n["name"]) for n in nodes}
    missing = set(expected) - found
    expect(not missing, "%s lacks %r; it holds %r" % (name, sorted(missing), sorted(found)))
    return nodes


def check_radio_group(nodes, buttons):
    """The radio buttons share one parent, a grouping of the window with a name of its own,
    which holds exactly them, and the tree reads the same walked down or up."""
    window = nodes[0]
    for node in nodes[1:]:
        parent = next(n for n in reversed(nodes) if n["path"] == node["path"][:-1])
        expect(node["index_in_parent"] == node["path"][-1] and
               node.get("parent") == [parent["role"], parent["name"]],
               "%r is not where its parent says it is: %r" % (node["name"], node))
    radios = [n for n in nodes if n["role"] == "radio button"]
    expect([n["name"] for n in radios] == buttons, "the radio buttons: %r" % radios)
    group_paths = {tuple(n["path"][:-1]) for n in radios}
    expect(len(group_paths) == 1, "the radio buttons have no common parent: %r" % radios)
    group = next(n for n in nodes if tuple(n["path"]) in group_paths)
    # Qt 6.4's AT-SPI bridge gives its grouping role the panel role of AT-SPI, and a named
    # panel above a radio button is what Orca reads as the button's group.
    expect(group["role"] == "panel" and group["name"].strip(),
           "the radio buttons are not held by a named grouping: %r" % group)
    expect(group["depth"] == window["depth"] + 1, "the group is not a child of the window")
    members = [n["name"] for n in nodes if n["path"][:-1] == group["path"]]
    expect(members == buttons, "the group holds %r" % members)


def named(nodes, role, name):
    return [n for n in nodes if n["role"] == role and n["name"] == name]


def case_screen_reader_tree(s):
    """Each window a screen reader meets, in its role, with every control named; a value
    that changes is read anew, and the list is named by the title line as it changes."""
    bus = Bus(s)
    try:
        s.write("hourvane.tsk", task_file(THREE_TASKS))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        proc = s.start("2026-12-22 11:30:00", env_changes=bus.program_env())
        main = s.window("^Hourvane$")
        title = "Current Task=Budget"
        main_controls = [("list", title), ("label", title), ("label", "2:30"),
                         ("label", "11:30:00A"), ("label", "Hourvane 1.43"),
                         ("panel", "Access Time"), ("check box", "Logging"),
                         ("push button", "Correct the current time"),
                         ("push button", "Correct the access time"),
                         ("push button", "REMAIN ON CURRENT TASK")]
        nodes = check_window(settled(bus, "frame", "Hourvane"), "frame", "Hourvane",
                             main_controls)
        reading = [n["name"] for n in nodes if n["depth"] == nodes[0]["depth"] + 2]
        expect(reading[:2] == [title, "REMAIN ON CURRENT TASK"],
               "the controls are not read in template order: %r" % reading)

        # The date and time editor, from Swap Tasks by the arrow to the current time.
        s.keys(main, "shift+Tab", "Right", "space")
        editor = s.window("^HOURVANE DATE/TIME EDIT$")
        fields = [("text", f) for f in ("Month", "Day", "Year", "Hour", "Minute", "Second")]
        nodes = check_window(settled(bus, "dialog", "HOURVANE DATE/TIME EDIT"), "dialog",
                             "HOURVANE DATE/TIME EDIT",
                             fields + [("radio button", "AM"), ("radio button", "PM")])
        expect("checked" in named(nodes, "radio button", "AM")[0]["states"] and
               "checked" not in named(nodes, "radio button", "PM")[0]["states"],
               "11:30 is not read as AM")
        expect(named(nodes, "text", "Minute")[0].get("text") == "30", "the minute is not read")
        check_radio_group(nodes, ["AM", "PM"])
        # OK asks whether to set the system clock.
        s.keys(editor, "Return")
        box = s.window("^Hourvane Time/Date Edit$")
        nodes = check_window(settled(bus, "alert", "Hourvane Time/Date Edit"), "alert",
                             "Hourvane Time/Date Edit", [("push button", "Yes"),
                                                         ("push button", "No")])
        s.keys(box, "alt+n")

        # The work time query from the access time; 0:45 is then read where 2:30 was.
        click_dialog_units(s, main, 250, 138)
        query = s.window("^HOURVANE WORK TIME QUERY$")
        check_window(settled(bus, "dialog", "HOURVANE WORK TIME QUERY"), "dialog",
                     "HOURVANE WORK TIME QUERY",
                     [("text", "hours"), ("text", "minutes"),
                      ("label", "How long did you REALLY work?"), ("push button", "OK")])
        s.keys(query, "ctrl+a", "0", "Tab", "ctrl+a", "4", "5", "Return")
        tree = settled(bus, "frame", "Hourvane", lambda t: named(t, "label", "0:45"))
        expect(not named(tree, "label", "2:30"), "the access time is still read as 2:30")
        access = named(tree, "label", "0:45")[0]
        expect(access.get("text") == "0:45", "the text of the access time: %r" % access)

        # The task editor, by Edit and Add.
        s.keys(main, "alt+e")
        s.keys(s.window("^Hourvane Task Edit$"), "alt+a")
        task_editor = s.window("^HOURVANE TASK EDITOR$")
        check_window(settled(bus, "dialog", "HOURVANE TASK EDITOR"), "dialog",
                     "HOURVANE TASK EDITOR",
                     [("text", "Task Name:"), ("text", "Task Name: second line"),
                      ("text", "Work Type:"), ("label", "Time So Far: 0 hours 0 minutes")])
        s.keys(task_editor, "Escape")

        # Swap Tasks puts its prompt in the title line, and the list is named by it.
        s.keys(main, "alt+w")
        tree = settled(bus, "frame", "Hourvane", lambda t: not named(t, "list", title))
        lists = [n for n in window_nodes(tree, "frame", "Hourvane") if n["role"] == "list"]
        expect(len(lists) == 1 and named(tree, "label", lists[0]["name"]),
               "the list is not named by the title line: %r" % lists)
        s.keys(main, "Escape", "Escape")
        expect(s.wait(proc) == 0, "exit code")
    finally:
        bus.stop()


def settled(bus, role, name, ready=None, timeout=20):
    """The tree once the window is there (and `ready` holds of it)."""
    deadline = time.time() + timeout
    while True:
        tree = bus.tree()
        try:
            window_nodes(tree, role, name)
            if ready is None or ready(tree):
                return tree
        except Failure:
            if time.time() > deadline:
                raise
        if time.time() > deadline:
            raise Failure("the tree of %r did not change as expected" % name)
        time.sleep(0.3)


CASES = {
    "screen_reader_tree": case_screen_reader_tree,
}
