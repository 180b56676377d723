"""The installed binary run from scripts, a status bar and a hotkey: with no display and no
terminal, as an unprivileged user when root, the clock from libfaketime. What it prints, its
exit status and the files it leaves; the JSON read by a JSON parser; the installed bash
completion tried in bash."""

import json
import os
import shutil
import subprocess

from e2e_session import Session, expect, libfaketime, stamp_file, task_file

TASKS = [("Budget", 1, 120), ("Mail" + " " * 21 + "Inbox", 2, 30), ("Phone", 3, 0)]


def script(s, args, at, env_changes=None):
    """One run of the program at the frozen time `at`, with no display, no terminal (standard
    input from /dev/null, the output piped, a session of its own) and the data folder as its
    current folder. Answers the exit status, standard output and standard error."""
    s.own_runtime()
    # A status bar's or a hotkey's command runs in the user's session, with its runtime folder.
    env = {"PATH": "/usr/bin:/bin", "HOME": s.runtime, "XDG_RUNTIME_DIR": s.runtime,
           "TZ": "UTC", "LANG": "C.UTF-8"}
    env.update(env_changes or {})
    command = ["env", "FAKETIME=" + at, "FAKETIME_DONT_FAKE_MONOTONIC=1",
               "LD_PRELOAD=" + libfaketime(), s.binary] + args
    done = subprocess.run(s.as_user(command), cwd=s.dir, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, start_new_session=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def expect_run(s, args, at, status, out=None, err=""):
    got = script(s, args, at)
    expect(got[0] == status and (out is None or got[1] == out) and
           (err is None or got[2] == err),
           "%r: status %d, printed %r, said %r; expected %d, %r, %r" % (
               args, got[0], got[1], got[2], status, out, err))
    return got


def listing(folder):
    return sorted(os.listdir(folder))


def check_reading(s):
    """The status, its JSON, the list and the report print what they should and write
    nothing: no file changes, none appears (no lock file, no temporary)."""
    before, files = s.snapshot(), listing(s.dir)
    at = "2027-01-03 16:24:45"
    expect_run(s, ["--status"], at, 0, "Mail - Inbox since 14:00, 2:24\n")
    _, printed, _ = expect_run(s, ["--status=json"], at, 0)
    expect(printed.endswith("}\n") and printed.count("\n") == 1, "JSON lines: %r" % printed)
    status = json.loads(printed)
    expect(status == {"text": "Mail - Inbox 2:24", "tooltip": "Mail - Inbox since 14:00, 2:24",
                      "class": "running", "task": "Mail - Inbox",
                      "since": "2027-01-03T14:00:00", "minutes": 144}, "JSON: %r" % status)
    expect_run(s, ["--list"], at, 0, "Budget\nMail - Inbox\nPhone\n")
    _, report, _ = expect_run(s, ["--report"], at, 0)
    lines = report.split("\n")
    expect(lines[0] == "Hourvane Report" and "\r" not in report and lines[-1] == "",
           "the report: %r" % report)
    expect(any(line.startswith("Mail ") and line.endswith("  2     2:54") for line in lines),
           "the report lacks this start's credit:\n" + report)
    expect(s.snapshot() == before and listing(s.dir) == files,
           "reading wrote: %r" % listing(s.dir))


def check_switching(s):
    """A switch and Shut Down System write what the window writes; what the window would ask
    first, a name of no task and a wrong option write nothing."""
    at = "2027-01-03 16:24:45"
    expect_run(s, ["--switch", "Phone"], at, 0, "")
    expect(s.read("hourvane.prv") == stamp_file(3, 3, 1, 2027, 16, 24, 45),
           "stamp: %r" % s.read("hourvane.prv"))
    credited = [(name, kind, minutes + (144 if kind == 2 else 0)) for name, kind, minutes in TASKS]
    expect(s.read("hourvane.tsk") == task_file(credited, logging=True),
           "tasks: %r" % s.read("hourvane.tsk"))
    expect(s.read("hourvane.log") == "03.01.2027 16:24:45 Phone\r\n",
           "log: %r" % s.read("hourvane.log"))

    before = s.snapshot()
    _, _, said = expect_run(s, ["--switch", "Budget"], "2027-01-04 09:00:00", 3, "", None)
    expect(said.startswith("hourvane: Phone has run 16:36 since 16:24 on 1/3/2027") and
           "a start with the window must confirm" in said and said.count("\n") == 1,
           "the long run's refusal: %r" % said)
    expect_run(s, ["--switch", "Tea"], "2027-01-03 16:30:00", 1, "",
               'hourvane: No task is named "Tea"; hourvane --list shows the names. '
               "Nothing was written.\n")
    expect_run(s, ["--stauts"], "2027-01-03 16:30:00", 2, "",
               "hourvane: unknown option '--stauts' (see hourvane --help)\n")
    expect(s.snapshot() == before, "a refusal wrote files")

    expect_run(s, ["--shut-down"], "2027-01-03 18:00:00", 0, "")
    expect(s.read("hourvane.prv") == stamp_file(0, 3, 1, 2027, 18, 0),
           "stamp after --shut-down: %r" % s.read("hourvane.prv"))
    expect(s.read("hourvane.log").endswith("03.01.2027 18:00:00 Shutting Down System\r\n"),
           "log: %r" % s.read("hourvane.log"))
    expect_run(s, ["--status"], "2027-01-03 18:05:00", 0, "No task since 18:00\n")
    expect(json.loads(script(s, ["--status=json"], "2027-01-03 18:05:00")[1])["class"] ==
           "stopped", "the JSON's class after --shut-down")


def check_second_copy(s):
    """While a window runs in the folder, a switch gives the usual message and writes nothing;
    a status still answers."""
    before = s.snapshot()
    window = s.start("2027-01-04 08:00:00")
    main = s.window("^Hourvane$")
    expect_run(s, ["--switch", "Mail"], "2027-01-04 08:00:00", 1, "",
               "hourvane: Hourvane is already running in this directory. Finish that copy "
               "first.\n")
    expect_run(s, ["--status"], "2027-01-04 08:00:00", 0, "No task since 18:00\n")
    s.keys(main, "Escape")
    expect(s.wait(window) == 0, "the window's exit status")
    expect(s.snapshot() == before, "the second copy wrote files")


def check_data_folder(s):
    """--data-folder reads the user's data folder, not the current one."""
    data = os.path.join(s.runtime, "xdg")
    os.makedirs(os.path.join(data, "hourvane"))
    with open(os.path.join(data, "hourvane", "hourvane.tsk"), "w", newline="") as f:
        f.write(task_file([("Elsewhere", 1, 0)]))
    got = script(s, ["--list", "--data-folder"], "2027-01-04 08:00:00", {"XDG_DATA_HOME": data})
    expect(got == (0, "Elsewhere\n", ""), "--list --data-folder: %r" % (got,))


def check_completion(s, completion):
    """The installed script, sourced in bash, completes the options and the task names."""
    sourced = os.path.join(s.root, "completion.bash")
    shutil.copy(completion, sourced)
    os.chmod(sourced, 0o644)
    program = """
        source "$1"
        complete -p hourvane
        for line in "hourvane --switch M" "hourvane --switch" "hourvane --sh" "hourvane --status=j"
        do
            read -ra COMP_WORDS <<< "$line"
            [[ $line == *" --switch" ]] && COMP_WORDS+=("")
            [[ $line == *=j ]] && COMP_WORDS=(hourvane --status = j)
            COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
            _hourvane
            echo "$line => ${COMPREPLY[*]}"
        done
    """
    s.own_runtime()
    # --list reads no clock, so the program runs on the real one here.
    env = {"PATH": os.path.dirname(s.binary) + ":/usr/bin:/bin", "HOME": s.runtime,
           "LANG": "C.UTF-8", "TZ": "UTC"}
    done = subprocess.run(s.as_user(["bash", "--norc", "-c", program, "bash", sourced]),
                          cwd=s.dir, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=60)
    expect(done.returncode == 0 and done.stdout == (
        "complete -F _hourvane hourvane\n"
        "hourvane --switch M => Mail\\ -\\ Inbox\n"
        "hourvane --switch => Budget Mail\\ -\\ Inbox Phone\n"
        "hourvane --sh => --shut-down\n"
        "hourvane --status=j => json\n"), "bash completion printed %r, said %r" % (
            done.stdout, done.stderr))


def check_scripted(binary, completion):
    session = Session(binary)
    try:
        session.write("hourvane.tsk", task_file(TASKS, logging=True))
        session.write("hourvane.prv", stamp_file(2, 3, 1, 2027, 14, 0))
        check_reading(session)
        check_switching(session)
        check_second_copy(session)
        check_data_folder(session)
        check_completion(session, completion)
    finally:
        session.close()
