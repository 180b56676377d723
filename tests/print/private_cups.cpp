/*
 * Runs a private cupsd as a child process and reads back what was printed from files that the
 * queue's backend leaves in a job folder. Start comes first: it fixes the socket and job paths and
 * sets CUPS_SERVER, which the command-line tools launched later inherit, so they talk to this
 * daemon and not to the machine's own. WaitForJob polls the job folder, while the other calls go
 * through those tools and judge them by exit code or output. Stop ends and reaps the daemon and
 * does nothing when none is running.
 */
#include "tests/print/private_cups.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

constexpr const char* Cupsd = "/usr/sbin/cupsd";
constexpr const char* CupsPrograms = "/usr/lib/cups";

// The backend of the queue: asked with no arguments it names its device; otherwise it copies
// the job's file (argument 6, or standard input) into the folder of its URI, "keep:FOLDER",
// renaming it into place only once it is whole.
constexpr const char* KeepBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Test folder"'; exit 0; fi
out=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cp "$6" "$out/job-$1.tmp"; else cat > "$out/job-$1.tmp"; fi
printf '%s' "$3" > "$out/job-$1.title"
mv "$out/job-$1.tmp" "$out/job-$1.data"
)";

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// Nothing means the file cannot be opened, which WaitForJob takes as "not there yet". An empty
// file gives an empty string, so a job without data still counts as arrived.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a program with the environment of this process; true when it exits with 0.
bool Run(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execv finds the end of the arguments by this null pointer, and it does not search PATH,
        // so callers pass full paths.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork, death by a signal and the 127 of a failed execv all come out as false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

TPrivateCups::TStart TPrivateCups::Start() {
    // Both checks stand before any file or environment change, so Unavailable leaves the process
    // as it was.
    if (::geteuid() != 0) {
        Why = "cupsd runs its private instance only as root";
        return TStart::Unavailable;
    }
    if (::access(Cupsd, X_OK) != 0) {
        Why = "cupsd is not installed (Debian's cups-daemon)";
        return TStart::Unavailable;
    }
    const std::string root = Folder.Path();
    // The backend runs as the user lp: it must reach the job folder and write into it.
    ::chmod(root.c_str(), 0755);
    // mkdir makes one level at a time, so "bin" has to come before "bin/backend".
    for (const char* sub :
         {"conf", "spool", "cache", "state", "tmp", "log", "bin", "bin/backend", "jobs"}) {
        ::mkdir((root + "/" + sub).c_str(), 0755);
    }
    Jobs = root + "/jobs";
    ::chmod(Jobs.c_str(), 0777);
    // ServerBin points at our own bin folder, so cupsd looks for its helper programs there. The
    // installed folders are linked in, but backend is not among them: it is a real folder holding
    // only keep.
    for (const char* programs : {"daemon", "filter", "notifier", "cgi-bin", "driver", "monitor"}) {
        const std::string target = std::string(CupsPrograms) + "/" + programs;
        if (::access(target.c_str(), F_OK) == 0) {
            ::symlink(target.c_str(), (root + "/bin/" + programs).c_str());
        }
    }
    WriteFile(root + "/bin/backend/keep", KeepBackend, 0755);

    SocketPath = root + "/cups.sock";
    WriteFile(root + "/cupsd.conf", "Listen " + SocketPath +
                                        "\n"
                                        "LogLevel warn\n"
                                        "Browsing Off\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n"
                                        "</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                        "  </Limit>\n</Policy>\n");
    WriteFile(root + "/cups-files.conf",
              "ServerRoot " + root + "/conf\n" + "RequestRoot " + root + "/spool\n" + "CacheDir " +
                  root + "/cache\n" + "StateDir " + root + "/state\n" + "TempDir " + root +
                  "/tmp\n" + "ServerBin " + root + "/bin\n" + "AccessLog " + root +
                  "/log/access_log\n" + "ErrorLog " + root + "/log/error_log\n" + "PageLog " +
                  root + "/log/page_log\n" + "User lp\nGroup lp\nSystemGroup root\n");
    ::setenv("CUPS_SERVER", SocketPath.c_str(), 1);

    const std::string conf = root + "/cupsd.conf";
    const std::string files = root + "/cups-files.conf";
    Daemon = ::fork();
    if (Daemon == 0) {
        // A test program that dies takes its print service with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::execl(Cupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (Daemon < 0) {
        Why = "cupsd could not be started";
        return TStart::Failed;
    }
    bool running = false;
    // At most 200 rounds of 50 ms, so about 10 seconds plus the time lpstat itself takes.
    for (int attempt = 0; attempt < 200 && !running; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        running = Run({"/usr/bin/lpstat", "-r"});
    }
    if (!running) {
        Stop();
        Why = "cupsd did not answer on " + SocketPath;
        return TStart::Failed;
    }
    // The queue's URI carries the job folder to the backend, which strips "keep:" from it. The raw
    // model passes the data on unfiltered, and -E after -p enables the queue and lets it accept
    // jobs.
    if (!Run({"/usr/sbin/lpadmin", "-p", QueueName, "-E", "-v", "keep:" + Jobs, "-m", "raw"}) ||
        !Run({"/usr/sbin/lpadmin", "-d", QueueName})) {
        Stop();
        Why = "lpadmin could not add the queue";
        return TStart::Failed;
    }
    return TStart::Running;
}

void TPrivateCups::Stop() {
    // The guard matters: kill with -1 would signal every process it may reach, and with 0 the
    // whole process group.
    if (Daemon <= 0) {
        return;
    }
    ::kill(Daemon, SIGTERM);
    int status = 0;
    ::waitpid(Daemon, &status, 0);
    // Forgetting the id keeps a second Stop, such as the destructor's, from signalling a process
    // that has since been given the same number.
    Daemon = -1;
}

std::optional<TPrivateCups::TJob> TPrivateCups::WaitForJob(int number, int seconds) {
    const std::string stem = Jobs + "/job-" + std::to_string(number);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // The backend writes the title before it renames the data into place, so once job-3.data
        // opens, job-3.title is there as well.
        if (std::optional<std::string> data = ReadFile(stem + ".data")) {
            return TJob{ReadFile(stem + ".title").value_or(""), *data};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

bool TPrivateCups::RejectJobs() {
    return Run({"/usr/sbin/cupsreject", QueueName});
}

bool TPrivateCups::AcceptJobs() {
    return Run({"/usr/sbin/cupsaccept", QueueName});
}

bool TPrivateCups::LimitJobs(int kilobytes) {
    // The period is in seconds: 24 * 3600 = 86400.
    return Run({"/usr/sbin/lpadmin", "-p", QueueName, "-o", "job-quota-period=86400", "-o",
                "job-k-limit=" + std::to_string(kilobytes)});
}

int TPrivateCups::JobsCreated() {
    const std::string command = std::string("/usr/bin/lpstat -W all -o ") + QueueName;
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        return -1;
    }
    // lpstat prints one line for each job, so counting newlines counts jobs; -1 is kept for a
    // command that could not be started.
    int lines = 0;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        lines += c == '\n' ? 1 : 0;
    }
    ::pclose(out);
    return lines;
}
