// Starts a command under X and measures it from the start to the moment its window named
// NAME is mapped; with --enter it then presses Enter in that window (through xdotool) and
// measures until the command ends. Prints the milliseconds and the peak resident memory
// (kB) of the command. With --uid UID (as root) the command runs as that user and group.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <grp.h>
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

bool HasName(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) == 0 || title == nullptr)
        return false;
    const bool same = std::strcmp(title, name) == 0;
    XFree(title);
    return same;
}

int PressEnter(Window window) {
    const std::string id = std::to_string(window);
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xdotool", "xdotool", "windowfocus", "--sync", id.c_str(), "key", "Return",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const char* name = "Hourvane";
    bool enter = false;
    long uid = -1;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--enter") == 0) {
            enter = true;
        } else if (std::strcmp(argv[first], "--name") == 0 && first + 1 < argc) {
            name = argv[++first];
        } else if (std::strcmp(argv[first], "--uid") == 0 && first + 1 < argc) {
            uid = std::strtol(argv[++first], nullptr, 10);
        } else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else {
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: window_timer [--name NAME] [--uid UID] [--enter] -- command...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_timer: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = NowMs();
    pid_t child = fork();
    if (child == 0) {
        if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 ||
                         setuid(static_cast<uid_t>(uid)) != 0)) {
            _exit(126);
        }
        execvp(argv[first], argv + first);
        _exit(127);
    }
    Window shown = 0;
    while (shown == 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && HasName(display, event.xmap.window, name)) {
            shown = event.xmap.window;
        }
    }
    const double mapped = NowMs();
    int status = 0;
    if (enter) {
        PressEnter(shown);
    } else {
        kill(child, SIGTERM);
    }
    // The command's own peak, not that of xdotool.
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double end = NowMs();
    std::printf("shown_ms %.3f end_ms %.3f peak_kb %ld\n", mapped - start, end - start,
                usage.ru_maxrss);
    XCloseDisplay(display);
    return 0;
}
