#!/usr/bin/env python3
"""Prints, as JSON, the accessibility tree that a screen reader sees of one program over
AT-SPI: atspi_tree.py APPLICATION. One object per line of the tree, each with its depth, its
role, its name, its text (for objects with a text interface), its states, the index path from
the application down, and the way back up as the object itself tells it: its index in its
parent and its parent's role and name. Run it on the session bus the program uses."""

import json
import sys

import pyatspi


def node(accessible, depth, path):
    entry = {
        "depth": depth,
        "path": path,
        "role": accessible.getRoleName(),
        "index_in_parent": accessible.getIndexInParent(),
        "name": accessible.name or "",
        "states": sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates()),
    }
    parent = accessible.parent
    if parent is not None:
        entry["parent"] = [parent.getRoleName(), parent.name or ""]
    try:
        text = accessible.queryText()
        entry["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    return entry


def walk(accessible, depth, path, out):
    out.append(node(accessible, depth, path))
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1, path + [index], out)


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == wanted:
            out = []
            walk(application, 0, [], out)
            json.dump(out, sys.stdout)
            return 0
    json.dump([], sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
