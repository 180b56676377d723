// LoadTaskFile and SaveTaskFile of a 1003-task table beside their floor: the same bytes read
// with read() and replaced atomically with write, fsync, rename and an fsync of the folder,
// in the same run and the same folder ($TMPDIR, else /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/run.h"
#include "shell/files/file_paths.h"
#include "shell/files/file_store.h"
#include "shell/system/dos_services.h"

namespace {

// Stands in for the system services during the bench: it reports the bench's folder as the current
// directory, gives default dates and times, and refuses to set either, so a run here cannot change
// the machine's clock.
class TFolderServices : public TDosServices {
  public:
    std::string Folder;
    TDosDate GetDate() override { return {}; }
    TDosTime GetTime() override { return {}; }
    bool SetDate(const TDosDate&) override { return false; }
    bool SetTime(const TDosTime&) override { return false; }
    std::string CurrentDirectory() override { return Folder; }
};

// A full table as the program writes it: two-line names, work types and minutes.
std::string FullTaskFile() {
    std::string text = "1003.0" + std::string(40, ' ') + "990\r\n";
    char line[96];
    for (int task = 1; task <= MaxTasksInFile; ++task) {
        // Task 7 becomes "Task 7" padded to 25 columns, then "second line of task 7", and on the
        // next line "7,49"; task 1003 gets "3,7021", since the first number wraps at 100. Such a
        // record takes at most 59 characters, well within the buffer.
        std::snprintf(line, sizeof line, "%-25s%s %d\r\n%d,%d\r\n",
                      ("Task " + std::to_string(task)).c_str(), "second line of task", task,
                      task % 100, task * 7);
        text += line;
    }
    return text;
}

// Owns a fresh temporary folder for one benchmark and removes it with its contents at scope end.
// Path stays empty when the folder could not be made, which the benchmarks test before they loop.
class TBenchFolder {
  public:
    TBenchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/task_file_bench.XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated copy
        // of the pattern.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr) {
            Path = name.data();
        }
    }
    ~TBenchFolder() {
        if (!Path.empty()) {
            // The overload with an error code reports failure without throwing, as an exception
            // leaving a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    }
    std::string Path;
};

void BM_LoadSaveTaskFile(benchmark::State& state) {
    TBenchFolder folder;
    TFolderServices services;
    services.Folder = folder.Path;
    // The installed pointer refers to a local object, so the previous services must be put back
    // before this function returns.
    TDosServices* previousServices = SetDosServices(&services);

    TRun run;
    run.ProgramDirectory = folder.Path + "/";

    const std::string bytes = FullTaskFile();
    const std::string path = folder.Path + "/hourvane.tsk";
    // As a run does: every file call goes through the folder it holds open, taken as the
    // working folder, which the bench then leaves again.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path);
    HoldRunFolder(folder.Path);
    std::filesystem::current_path(started);
    // Puts a file in place for the first load. After SkipWithError the loop below runs no
    // iterations, so there is no early return and the cleanup at the end still happens.
    if (folder.Path.empty() || ReplaceFile(path, bytes) != TFileResult::Ok) {
        state.SkipWithError("cannot write the task file");
    }
    for (auto _ : state) {
        if (LoadTaskFile(run) != TLoadResult::Loaded) {
            state.SkipWithError("the task file was refused");
            // SkipWithError does not leave the loop by itself, hence the break.
            break;
        }
        if (!SaveTaskFile(run).Written()) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    // Checked once, outside the timed loop: loading and saving must give back the same bytes, or
    // the timing would be of a different job than the floor's.
    if (ReadWholeFile(path) != bytes) {
        state.SkipWithError("the saved file differs from the loaded one");
    }
    // The file's size counts once per iteration, although it is both read and written; the floor
    // counts the same way, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
    // The folder is released here, before TBenchFolder's destructor deletes it on return.
    FreeTaskTable(run.TaskTable);
    ReleaseRunFolder();
    SetDosServices(previousServices);
}

// write may take fewer bytes than offered, so each round goes on from where the last one stopped:
// if 40000 of 60000 bytes are taken, the next call offers 20000. Empty input succeeds without a
// call.
bool WriteAllBytes(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void BM_FloorReadReplace(benchmark::State& state) {
    TBenchFolder folder;
    TRun run;
    run.ProgramDirectory = folder.Path + "/";

    const std::string bytes = FullTaskFile();
    const std::string path = folder.Path + "/hourvane.tsk";
    if (folder.Path.empty() || ReplaceFile(path, bytes) != TFileResult::Ok) {
        state.SkipWithError("cannot write the task file");
    }
    // The temporary file lies beside its target because rename replaces a file atomically only
    // within one file system.
    const std::string pattern = folder.Path + "/.floor.XXXXXX";
    for (auto _ : state) {
        const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        fstat(in, &info);
        std::string read_back(static_cast<std::size_t>(info.st_size), '\0');
        const bool readOk = read(in, read_back.data(), read_back.size()) == info.st_size;
        close(in);

        // Copied anew in each iteration, since mkostemp overwrites the X's and the next call needs
        // them again.
        std::vector<char> temporary(pattern.begin(), pattern.end());
        temporary.push_back('\0');
        const int out = mkostemp(temporary.data(), O_CLOEXEC);
        // The data is synced before the rename, so that after a crash the final name does not
        // stand for contents that never reached the disk.
        const bool written = out >= 0 && WriteAllBytes(out, read_back) && fsync(out) == 0;
        // Kept apart from the write's result so that the descriptor is closed even when writing
        // failed.
        const bool closed = out >= 0 && close(out) == 0;
        const bool renamed = rename(temporary.data(), path.c_str()) == 0;
        // The rename is a change to the folder, so the folder needs its own fsync to make it
        // durable.
        const int dir = open(folder.Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = dir >= 0 && fsync(dir) == 0;
        close(dir);
        if (!readOk || !written || !closed || !renamed || !synced) {
            state.SkipWithError("the floor's replace failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}

// Wall-clock time is used because waiting for the disk in fsync costs hardly any processor time
// and would otherwise be missed.
BENCHMARK(BM_LoadSaveTaskFile)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorReadReplace)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
