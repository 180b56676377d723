// Kills the commit of a real run with SIGKILL at random moments and checks what the next start
// finds: each data file exactly as it was or exactly as the commit writes it, the stamp and
// the task file of one and the same state, and no temporary left once the next start has
// tidied the folder. The kill moments are spread evenly over the time an undisturbed commit
// takes, measured first.
//
//   commit_kill [--rounds N] [--in-place] [--linked] [--quiet]
//
// --in-place commits with the truncate-in-place writer the file layer replaced (a negative
// control: the check must find its torn files or mixed pairs). --linked makes the task file a
// symbolic link to a file in another folder. The exit code is 0 when every round kept its files
// whole, no temporary was left (in either folder) and no round left a mixed pair; with
// --in-place, 0 when that check failed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ledger/activity_log.h"
#include "ledger/clock.h"
#include "ledger/task_table.h"
#include "resources/templates.h"
#include "shell/files/file_store.h"
#include "tests/selector/main_dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int Tasks = 1000;  // a table of some 25 KB, written in many pieces in place

std::string OldTasks() {
    std::string text = "-" + std::to_string(Tasks) + ".1" + std::string(40, ' ') + "1\r\n";
    for (int task = 1; task <= Tasks; ++task) {
        text += "Task number " + std::to_string(task) + "\r\n" + std::to_string(task % 7) + "," +
                std::to_string(task * 3) + "\r\n";
    }
    return text;
}
const std::string OldStamp = "1\r\n05.11.1997\r\n09:00:00\r\n540\r\n";
const std::string OldLog = "05.11.1997 09:00:00 Task number 1\r\n";

struct TFiles {
    std::string Tasks, Stamp, Log;
};

std::string ReadOrMissing(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    return bytes ? *bytes : "<missing>";
}

TFiles FilesIn(const std::string& folder) {
    return {ReadOrMissing(folder + "/hourvane.tsk"), ReadOrMissing(folder + "/hourvane.prv"),
            ReadOrMissing(folder + "/hourvane.log")};
}

void WriteOld(const std::string& folder) {
    for (const auto& [name, bytes] :
         {std::pair{"hourvane.tsk", OldTasks()}, std::pair{"hourvane.prv", OldStamp},
          std::pair{"hourvane.log", OldLog}}) {
        if (ReplaceFile(folder + "/" + name, bytes) != TFileResult::Ok) {
            std::fprintf(stderr, "cannot write %s in %s\n", name, folder.c_str());
            std::exit(2);
        }
    }
}

// The writer the program had before its file layer: the file truncated and rewritten in
// place in pieces of 512 bytes, as a C library's buffered stream does, and no sync.
void WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t done = 0; fd >= 0 && done < bytes.size(); done += 512) {
        const std::size_t piece = std::min<std::size_t>(512, bytes.size() - done);
        if (::write(fd, bytes.data() + done, piece) != static_cast<ssize_t>(piece)) {
            break;
        }
    }
    ::close(fd);
}

// One run in `folder`: the user chooses the second task; `ready` hears a byte just before the
// commit begins.
[[noreturn]] void RunChild(const std::string& folder, int ready, bool inPlace) {
    TProgramRun run(folder);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Run([&](TUser& u) {
        u.Select(MainTaskList, 1);
        const char byte = 'r';
        if (::write(ready, &byte, 1) != 1) {
            ::_exit(3);
        }
        if (!inPlace) {
            u.DoubleClick(MainTaskList, 1);
            return;
        }
        // The same commit in the same order with the old writer.
        TMainDialog& dialog = MainOf(u);
        const TRun& session = dialog.Run;
        WriteInPlace(session.ProgramDirectory + "hourvane.prv",
                     StampFileText(session.RunCredit, dialog.SelectedTask));
        LogTaskChange(session, dialog.SelectedTask);
        WriteInPlace(session.ProgramDirectory + "hourvane.tsk", TaskFileText(session.TaskTable));
        u.Escape();
    });
    ::_exit(0);
}

struct TRound {
    bool Killed = false;
    double Microseconds = 0;  // from the ready byte to the end of the child
};

TRound Round(const std::string& folder, bool inPlace, double killAfterMicroseconds) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::exit(2);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        RunChild(folder, pipeFds[1], inPlace);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    const bool ready = ::read(pipeFds[0], &byte, 1) == 1;
    ::close(pipeFds[0]);
    const auto start = std::chrono::steady_clock::now();
    if (ready && killAfterMicroseconds >= 0) {
        // A busy wait: a sleep would wake far too late for a commit of a millisecond.
        const auto until =
            start + std::chrono::nanoseconds(static_cast<long long>(killAfterMicroseconds * 1e3));
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TRound round;
    round.Microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    round.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!ready || (!round.Killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))) {
        std::fprintf(stderr, "the run did not get to its commit (status %d)\n", status);
        std::exit(2);
    }
    return round;
}

std::string MakeFolder(const std::string& base) {
    std::string pattern = base + "/hourvane-kill-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

// The folder a linked task file leads to.
std::string Elsewhere(const std::string& folder) {
    return folder + "/elsewhere";
}

// The task file a link to a file of another folder.
void LinkTaskFile(const std::string& folder) {
    if (::mkdir(Elsewhere(folder).c_str(), 0700) != 0 ||
        ::symlink("elsewhere/tasks", (folder + "/hourvane.tsk").c_str()) != 0) {
        std::perror("linking the task file");
        std::exit(2);
    }
}

void RemoveFolder(const std::string& folder) {
    for (const std::string& inner : {Elsewhere(folder), folder}) {
        for (const char* name : {"hourvane.tsk", "hourvane.prv", "hourvane.log", "tasks"}) {
            ::unlink((inner + "/" + name).c_str());
        }
        for (const std::string& name : TemporariesIn(inner)) {
            ::unlink((inner + "/" + name).c_str());
        }
        ::rmdir(inner.c_str());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    int rounds = 300;
    bool inPlace = false;
    bool linked = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (arg == "--in-place") {
            inPlace = true;
        } else if (arg == "--linked") {
            linked = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr,
                         "usage: commit_kill [--rounds N] [--in-place] [--linked] [--quiet]\n");
            return 2;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";

    // What an undisturbed commit leaves, and how long it takes.
    const std::string folder = MakeFolder(base);
    if (linked) {
        LinkTaskFile(folder);
    }
    std::vector<double> durations;
    TFiles fresh;
    for (int i = 0; i < 15; ++i) {
        WriteOld(folder);
        durations.push_back(Round(folder, inPlace, -1).Microseconds);
        fresh = FilesIn(folder);
    }
    std::sort(durations.begin(), durations.end());
    const double span = durations[durations.size() / 2];
    const TFiles old{OldTasks(), OldStamp, OldLog};
    if (fresh.Stamp == old.Stamp || fresh.Tasks == old.Tasks || fresh.Log == old.Log) {
        std::fprintf(stderr, "the commit did not change every file\n");
        return 2;
    }

    std::mt19937 random(std::random_device{}());
    // Half as long again, so that the kills reach past the end of commits slower than the
    // middle one.
    std::uniform_real_distribution<double> moment(0.0, span * 1.5);
    int killed = 0, torn = 0, mixed = 0, leftovers = 0, allOld = 0, allNew = 0;
    for (int i = 0; i < rounds; ++i) {
        WriteOld(folder);
        const TRound round = Round(folder, inPlace, moment(random));
        killed += round.Killed ? 1 : 0;
        RemoveStaleTemporaries(folder, {"hourvane.tsk", "hourvane.prv"});
        leftovers +=
            TemporariesIn(folder).empty() && (!linked || TemporariesIn(Elsewhere(folder)).empty())
                ? 0
                : 1;
        const TFiles now = FilesIn(folder);
        const bool tasksWhole = now.Tasks == old.Tasks || now.Tasks == fresh.Tasks;
        const bool stampWhole = now.Stamp == old.Stamp || now.Stamp == fresh.Stamp;
        const bool logWhole = now.Log == old.Log || now.Log == fresh.Log;
        if (!tasksWhole || !stampWhole || !logWhole) {
            ++torn;
            continue;
        }
        const bool newStamp = now.Stamp == fresh.Stamp;
        const bool newTasks = now.Tasks == fresh.Tasks;
        if (newStamp != newTasks) {
            ++mixed;
        } else if (newStamp) {
            ++allNew;
        } else {
            ++allOld;
        }
    }
    RemoveFolder(folder);

    const bool kept = torn == 0 && leftovers == 0 && mixed == 0;
    if (!quiet || kept == inPlace) {
        std::printf(
            "%s writer%s, commit of %.0f us: %d rounds, %d killed; old %d, new %d, "
            "mixed pair %d, torn file %d, temporaries left %d\n",
            inPlace ? "in-place" : "replacing", linked ? " (task file linked)" : "", span, rounds,
            killed, allOld, allNew, mixed, torn, leftovers);
    }
    return kept != inPlace ? 0 : 1;
}
