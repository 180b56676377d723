#!/usr/bin/env python3
"""Runs one end-to-end case: e2e.py BINARY CASES_FILE CASE (see e2e_session.py)."""

import importlib.util
import os
import sys

from e2e_session import Failure, Session


def load_cases(path):
    spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.CASES


def main():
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
