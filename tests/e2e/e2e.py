#!/usr/bin/env python3
"""Runs one end-to-end case: e2e.py BINARY CASES_FILE CASE (see e2e_session.py); with
--registered FOLDER FILE:CASE..., checks that every case of the folder is registered."""

import importlib.util
import os
import sys

from e2e_session import Failure, Session


def load_cases(path):
    spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.CASES


def unregistered(folder, registered):
    """The cases of the folder's *_cases.py files that are not registered, and the registered
    FILE:CASE names that no file holds."""
    written = set()
    for file in sorted(os.listdir(folder)):
        if file.endswith("_cases.py"):
            written |= {"%s:%s" % (file, name) for name in load_cases(os.path.join(folder, file))}
    return sorted(written - set(registered)), sorted(set(registered) - written)


def check_registered(folder, registered):
    missing, unknown = unregistered(folder, registered)
    for name in missing:
        print("FAILED: %s is never run: register it in tests/e2e/CMakeLists.txt" % name)
    for name in unknown:
        print("FAILED: %s is registered but no cases file holds it" % name)
    if missing or unknown:
        return 1
    print("passed: all %d cases are registered" % len(registered))
    return 0


def main():
    if sys.argv[1] == "--registered":
        return check_registered(sys.argv[2], sys.argv[3:])
    binary, cases_file, name = sys.argv[1], sys.argv[2], sys.argv[3]
    case = load_cases(cases_file)[name]
    session = Session(binary)
    try:
        case(session)
    except Failure as failure:
        print("FAILED %s: %s" % (name, failure))
        return 1
    finally:
        session.close()
    print("passed %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
