#include "app/display_probe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "app/platform_choice.h"

namespace {

// How long a display may take to answer the connection before the start goes on without it:
// a server that accepts and then never replies would otherwise hold the start for good.
constexpr std::chrono::milliseconds AnswerDeadline{2000};

std::atomic<xcb_connection_t*> HeldConnection{nullptr};

// An X display that accepts the connection, tried the way Qt's xcb platform will, within
// AnswerDeadline. An accepted connection stays open for the rest of the process: were it the
// server's only client, closing it would make the server reset, and Qt's own connection a
// moment later could meet the reset and be refused. A display that does not answer in time is
// left to its own thread, which the end of the process ends. The X library is loaded only
// where a display is named: a start in the terminal maps none of it.
//
// `meanwhile` runs while a remote server is asked, which hides the network's round trip. A
// server of this machine answers in a fraction of a millisecond, and is asked first, its
// thread ended before `meanwhile` runs: a second thread of the process, while the loader
// maps and protects library after library, would be stopped for every page-table change,
// which costs more than the overlap gains.
bool AcceptsConnection(const std::string& display, const std::function<void()>& meanwhile) {
    if (display.empty()) {
        return false;
    }
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<decltype(&xcb_connection_has_error)>(
        dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect =
        reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(xcb, "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        return false;
    }
    struct TProbe {
        std::mutex Lock;
        std::condition_variable Done;
        std::optional<bool> Accepted;
    };
    const auto probe = std::make_shared<TProbe>();
    std::thread asking([probe, display, connect, hasError, disconnect] {
        xcb_connection_t* connection = connect(display.c_str(), nullptr);
        const bool accepted = hasError(connection) == 0;
        if (accepted) {
            HeldConnection = connection;  // held, not closed (see above)
        } else {
            disconnect(connection);
        }
        const std::lock_guard<std::mutex> guard(probe->Lock);
        probe->Accepted = accepted;
        probe->Done.notify_all();
    });
    const bool nearby = DisplayOnThisMachine(display);
    if (!nearby && meanwhile) {
        meanwhile();
    }
    std::optional<bool> accepted;
    {
        std::unique_lock<std::mutex> guard(probe->Lock);
        probe->Done.wait_for(guard, AnswerDeadline, [&] { return probe->Accepted.has_value(); });
        accepted = probe->Accepted;
    }
    // A thread that has answered ends at once; one that has not is left to itself.
    if (accepted.has_value()) {
        asking.join();
    } else {
        asking.detach();
    }
    if (nearby && meanwhile) {
        meanwhile();
    }
    return accepted.value_or(false);
}

bool ControllingTerminalOpens() {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

FILE* ControllingTerminal(const char* mode) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    FILE* stream = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (stream == nullptr && fd >= 0) {
        close(fd);
    }
    return stream;
}

}  // namespace

bool TerminalAnswers() {
    return isatty(STDOUT_FILENO) == 1 || ControllingTerminalOpens();
}

TTerminalStreams OpenTerminalStreams() {
    TTerminalStreams streams;
    if (isatty(STDIN_FILENO) != 1) {
        if (FILE* tty = ControllingTerminal("r"); tty != nullptr) {
            streams.In = tty;
        }
    }
    if (isatty(STDOUT_FILENO) != 1) {
        if (FILE* tty = ControllingTerminal("w"); tty != nullptr) {
            streams.Out = tty;
        }
    }
    return streams;
}

TDisplayStart ChooseDisplay(int argc, char** argv, const std::function<void()>& whileAsking) {
    const std::span<const char* const> arguments(argv, static_cast<size_t>(argc));
    const TDisplayEnvironment environment = CurrentDisplayEnvironment();
    // Asked for, the terminal needs no display asked first.
    if (TerminalAsked(environment, arguments)) {
        return {true, "", std::nullopt};
    }
    const TDisplayAnswers answers{
        AcceptsConnection(environment.Display, whileAsking),
        WaylandDisplayAnswers(WaylandSocketPath(environment)),
        TerminalAnswers(),
    };
    const TPlatformChoice choice = ChoosePlatform(environment, arguments, answers);
    if (choice == TPlatformChoice::Terminal) {
        return {true, "", std::nullopt};
    }
    if (choice == TPlatformChoice::NoDisplay) {
        return {false, "", NoDisplayLine(environment, arguments)};
    }
    return {false, QtPlatformName(choice), std::nullopt};
}
