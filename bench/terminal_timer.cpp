// Starts a command on a new pseudo-terminal and measures it from the start to the moment the
// bytes it writes to the terminal hold TEXT (the last row of its first full screen: a screen is
// drawn top to bottom in one refresh); with --enter it then types Enter and measures until the
// command ends. Prints the milliseconds and the peak resident memory (kB) of the command, as
// window_timer does for a window under X. With --uid UID (as root) the command runs as that user
// and group.
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Reads what the command wrote until `text` shows or the terminal closes; false on the latter.
bool ReadUntil(int master, const std::string& text, std::string& seen) {
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        const std::size_t from = seen.size() >= text.size() ? seen.size() - text.size() : 0;
        seen.append(buffer, static_cast<std::size_t>(got));
        if (!text.empty() && seen.find(text, from) != std::string::npos) {
            return true;
        }
    }
}

// The terminal must be read until the command ends, or its writes would block it.
void Drain(int master) {
    char buffer[8192];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string until;
    bool enter = false;
    long uid = -1;
    unsigned short columns = 100, rows = 40;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--enter") == 0) {
            enter = true;
        } else if (std::strcmp(argv[first], "--until") == 0 && first + 1 < argc) {
            until = argv[++first];
        } else if (std::strcmp(argv[first], "--uid") == 0 && first + 1 < argc) {
            uid = std::strtol(argv[++first], nullptr, 10);
        } else if (std::strcmp(argv[first], "--size") == 0 && first + 1 < argc) {
            unsigned c = 0, r = 0;
            if (std::sscanf(argv[++first], "%ux%u", &c, &r) == 2) {
                columns = static_cast<unsigned short>(c);
                rows = static_cast<unsigned short>(r);
            }
        } else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else {
            break;
        }
    }
    if (first >= argc || until.empty()) {
        std::fprintf(stderr,
                     "usage: terminal_timer --until TEXT [--size COLSxROWS] [--uid UID] "
                     "[--enter] -- command...\n");
        return 2;
    }
    winsize size{rows, columns, 0, 0};
    int master = -1;
    const double start = NowMs();
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("terminal_timer: forkpty");
        return 2;
    }
    if (child == 0) {
        if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 ||
                         setuid(static_cast<uid_t>(uid)) != 0)) {
            _exit(126);
        }
        execvp(argv[first], argv + first);
        _exit(127);
    }
    std::string seen;
    const bool shown = ReadUntil(master, until, seen);
    const double drawn = NowMs();
    if (!shown) {
        std::fprintf(stderr, "terminal_timer: \"%s\" never showed; the terminal got:\n%s\n",
                     until.c_str(), seen.c_str());
    }
    if (enter && shown) {
        if (write(master, "\r", 1) != 1) {
            std::perror("terminal_timer: write");
        }
    } else {
        kill(child, SIGTERM);
    }
    Drain(master);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double end = NowMs();
    close(master);
    std::printf("shown_ms %.3f end_ms %.3f peak_kb %ld\n", drawn - start, end - start,
                usage.ru_maxrss);
    return shown ? 0 : 1;
}
