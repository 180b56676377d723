// A print service of the test's own: Debian's cupsd started in the foreground on a socket in a
// temporary folder, with its configuration, spool, state and logs there too, and one raw queue
// whose backend copies every job's data into a folder of the test. It never touches the
// machine's own print service; it is stopped by its process id.
#pragma once

#include <sys/types.h>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

class TPrivateCups {
  public:
    static constexpr const char* QueueName = "hourvane-test";

    TPrivateCups() = default;
    ~TPrivateCups() { Stop(); }
    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    // Starts the daemon and adds the queue as the default destination; sets CUPS_SERVER for
    // this process and its children. Unavailable where it cannot run at all (not root, no
    // cupsd); Failed when it should have run and did not. Reason says why.
    enum class TStart { Running, Unavailable, Failed };
    TStart Start();
    const std::string& Reason() const { return Why; }
    void Stop();
    const std::string& Socket() const { return SocketPath; }

    struct TJob {
        std::string Title;
        std::string Data;
    };
    // The job with this number once its data has arrived, waiting at most `seconds`.
    std::optional<TJob> WaitForJob(int number, int seconds);
    // How many jobs the service holds or has held for the queue, however they ended.
    int JobsCreated();

    // The queue refuses every job from now on (cupsreject), or takes them again (cupsaccept).
    bool RejectJobs();
    bool AcceptJobs();
    // The queue takes jobs until a user has sent `kilobytes` in a day, then refuses them.
    bool LimitJobs(int kilobytes);

  private:
    TTempDir Folder{TReach::Everyone};
    std::string SocketPath;
    std::string Jobs;
    std::string Why;
    pid_t Daemon = -1;
};
