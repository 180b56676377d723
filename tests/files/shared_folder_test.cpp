// The data files in folders that others may write or swap: the run's folder held open, the
// lock another user cannot take, hard links, planted files' modes, and a link flipped while
// it is being followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/files/file_store.h"
#include "tests/support/as_user.h"
#include "tests/support/temp_dir.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class SharedFolderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ReleaseRunFolder();
        DisarmFileFailures();
    }
    TTempDir Dir{TReach::Everyone};  // a second user works in it too
};

// The folder is renamed away and a link to another folder put in its place, whose data files
// link to other files of the user, between the start's reading of the folder's name and its
// holding the folder: every read and write still goes to the folder the process started in.
TEST_F(SharedFolderTest, AFolderSwappedForALinkNeverRedirectsAWrite) {
    ASSERT_EQ(mkdir(Dir.File("run").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Dir.File("theirs").c_str(), 0755), 0);
    Dir.Write("run/hourvane.tsk", "old table\r\n");
    Dir.Write("run/hourvane.log", "old line\r\n");
    Dir.Write("profile", "the user's profile\n");
    Dir.Write("notes", "the user's notes\n");
    Dir.Write("theirs/hourvane.prv", "their stamp\r\n");
    ASSERT_EQ(symlink(Dir.File("profile").c_str(), Dir.File("theirs/hourvane.tsk").c_str()), 0);
    ASSERT_EQ(symlink(Dir.File("notes").c_str(), Dir.File("theirs/hourvane.log").c_str()), 0);
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(Dir.File("run"));
    const std::string folder = Dir.File("run") + "/";

    ASSERT_EQ(rename(Dir.File("run").c_str(), Dir.File("moved").c_str()), 0);
    ASSERT_EQ(symlink(Dir.File("theirs").c_str(), Dir.File("run").c_str()), 0);
    const bool held = HoldRunFolder(folder);
    std::filesystem::current_path(started);
    ASSERT_TRUE(held);
    EXPECT_EQ(ReadWholeFile(folder + "hourvane.tsk"), "old table\r\n");
    EXPECT_EQ(ReadWholeFile(folder + "hourvane.prv"), std::nullopt);
    EXPECT_EQ(LockRunFolder(), TLockResult::Acquired);
    EXPECT_TRUE(FileExists(Dir.File("moved/") + LockFileName));
    EXPECT_EQ(ReplaceFile(folder + "hourvane.tsk", "new table\r\n"), TFileResult::Ok);
    EXPECT_EQ(AppendLine(folder + "hourvane.log", "new line\r\n"), TFileResult::Ok);
    EXPECT_EQ(TruncateFile(folder + "hourvane.log"), TFileResult::Ok);
    EXPECT_EQ(AppendLine(folder + "hourvane.log", "after\r\n"), TFileResult::Ok);
    UnlockRunFolder();

    EXPECT_EQ(Dir.Read("moved/hourvane.tsk"), "new table\r\n");
    EXPECT_EQ(Dir.Read("moved/hourvane.log"), "after\r\n");
    EXPECT_EQ(Dir.Read("profile"), "the user's profile\n");
    EXPECT_EQ(Dir.Read("notes"), "the user's notes\n");
    EXPECT_FALSE(FileExists(Dir.File("moved/") + LockFileName));
    EXPECT_FALSE(FileExists(Dir.File("theirs/") + LockFileName));
    EXPECT_TRUE(TemporariesIn(Dir.File("moved")).empty());
    EXPECT_TRUE(TemporariesIn(Dir.File("theirs")).empty());
}

// A second name of a data file could be another user's way onto a file of the user's: in a
// folder others may write such a file is neither appended to, emptied, replaced nor printed.
TEST_F(SharedFolderTest, AFileWithASecondNameInASharedFolderIsNotWritten) {
    struct TCase {
        mode_t FolderMode;
        bool Written;
    };
    const TCase cases[] = {{0755, true}, {0775, false}, {0777, false}, {01777, false}};
    int row = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE("folder mode " + std::to_string(c.FolderMode));
        const std::string folder = "f" + std::to_string(++row);
        ASSERT_EQ(mkdir(Dir.File(folder).c_str(), 0700), 0);
        Dir.Write(folder + "/notes", "the user's notes\n");
        ASSERT_EQ(
            link(Dir.File(folder + "/notes").c_str(), Dir.File(folder + "/hourvane.log").c_str()),
            0);
        ASSERT_EQ(
            link(Dir.File(folder + "/notes").c_str(), Dir.File(folder + "/hourvane.tsk").c_str()),
            0);
        ASSERT_EQ(chmod(Dir.File(folder).c_str(), c.FolderMode), 0);
        const TFileResult append = AppendLine(Dir.File(folder + "/hourvane.log"), "line\r\n");
        const std::string afterAppend = Dir.Read(folder + "/notes");
        std::string shown;
        const TShownRead read = ReadFileToShow(Dir.File(folder + "/hourvane.log"), shown);
        const TFileResult truncate = TruncateFile(Dir.File(folder + "/hourvane.log"));
        const std::string afterTruncate = Dir.Read(folder + "/notes");
        const TFileResult replace = ReplaceFile(Dir.File(folder + "/hourvane.tsk"), "table\r\n");
        const TFileResult expected = c.Written ? TFileResult::Ok : TFileResult::OpenFailed;
        // Nor is its text read to be printed into a document others may read.
        EXPECT_EQ(read, c.Written ? TShownRead::Read : TShownRead::SecondName);
        EXPECT_EQ(shown.empty(), !c.Written);
        EXPECT_EQ(append, expected);
        EXPECT_EQ(truncate, expected);
        EXPECT_EQ(replace, expected);
        if (c.Written) {
            EXPECT_EQ(afterAppend, "the user's notes\nline\r\n");
            EXPECT_EQ(afterTruncate, "");
        } else {
            EXPECT_EQ(Dir.Read(folder + "/notes"), "the user's notes\n");
            EXPECT_EQ(Dir.Read(folder + "/hourvane.tsk"), "the user's notes\n");
        }
        EXPECT_TRUE(TemporariesIn(Dir.File(folder)).empty());
        ASSERT_EQ(chmod(Dir.File(folder).c_str(), 0700), 0);
    }
}

// A child process of `uid`, for what that user's copy finds: it writes the lock's result to
// `ready` and keeps the lock until the pipe `release` is closed.
pid_t AsUserProcess(uid_t uid, const std::string& folder, int ready, const int release[2]) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    close(release[1]);
    if (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
        _exit(99);
    }
    TDirectoryLock lock;
    const char result = static_cast<char>(lock.Acquire(folder));
    if (write(ready, &result, 1) != 1) {
        _exit(98);
    }
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    lock.Release();  // as the copy does when it ends
    _exit(0);
}

// A copy of `uid` that holds the lock until Release.
struct THolder {
    THolder(uid_t uid, const std::string& folder) {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        Pid = AsUserProcess(uid, folder, ready[1], release);
        close(ready[1]);
        close(release[0]);
        ReleaseFd = release[1];
        char result = -1;
        EXPECT_EQ(read(ready[0], &result, 1), 1);
        close(ready[0]);
        Result = static_cast<TLockResult>(result);
    }
    ~THolder() { Release(); }
    void Release() {
        if (Pid > 0) {
            close(ReleaseFd);
            waitpid(Pid, nullptr, 0);
            Pid = -1;
        }
    }
    pid_t Pid = -1;
    int ReleaseFd = -1;
    TLockResult Result = TLockResult::Unavailable;
};

// What a copy of `uid` gets.
TLockResult TryAs(uid_t uid, const std::string& folder) {
    THolder copy(uid, folder);
    return copy.Result;
}

// One lock for every copy of every user who may write the folder; a user who may only read the
// folder neither takes it nor keeps anyone out, and cannot open the lock file for writing. The lock
// file's mode lets in exactly the folder's writers.
TEST_F(SharedFolderTest, EveryWriterOfTheFolderTakesTheOneLockAndNoReaderCan) {
    if (!CanGiveAway()) {
        GTEST_SKIP() << "needs root to run copies of two users";
    }
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
    struct TCase {
        mode_t FolderMode;
        mode_t LockMode;
        TLockResult OtherWhileHeld;  // what the other user's copy gets while the user holds it
        TLockResult OtherWhenFree;
    };
    const TCase cases[] = {
        {0755, 0600, TLockResult::Unavailable, TLockResult::Unavailable},
        {0775, 0660, TLockResult::Unavailable, TLockResult::Unavailable},  // not of the group
        {0777, 0666, TLockResult::HeldByOtherUser, TLockResult::Acquired},
        {01777, 0666, TLockResult::HeldByOtherUser, TLockResult::Acquired},
    };
    int row = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE("folder mode " + std::to_string(c.FolderMode));
        const std::string folder = Dir.File("f" + std::to_string(++row));
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), TestUser(), TestGroup()), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.FolderMode), 0);
        const std::string lockFile = folder + "/" + LockFileName;
        {
            THolder holder(TestUser(), folder);
            EXPECT_EQ(holder.Result, TLockResult::Acquired);
            EXPECT_EQ(TryAs(TestUser(), folder), TLockResult::HeldByUser);
            EXPECT_EQ(TryAs(OtherUser, folder), c.OtherWhileHeld);
            EXPECT_EQ(ModeOf(lockFile), c.LockMode);
            const pid_t reader = fork();
            if (reader == 0) {
                _exit(setresuid(OtherUser, OtherUser, OtherUser) == 0 &&
                              open(lockFile.c_str(), O_RDWR) < 0
                          ? 0
                          : 1);
            }
            int status = 0;
            waitpid(reader, &status, 0);
            const bool writer = (c.FolderMode & S_IWOTH) != 0;
            EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, !writer)
                << "whether the other user may open the lock file for writing";
        }
        EXPECT_EQ(TryAs(OtherUser, folder), c.OtherWhenFree);
        EXPECT_FALSE(FileExists(lockFile)) << "a lock file was left";
    }
}

// A copy kept out by another user's copy is told so, even where that copy took over the lock
// file a killed copy of the first user left; another user's file in the way (one the user may
// not open) keeps the user out without claiming that a copy runs.
TEST_F(SharedFolderTest, AnotherUsersHoldIsToldApart) {
    if (!CanGiveAway()) {
        GTEST_SKIP() << "needs root to run copies of two users";
    }
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
    const std::string folder = Dir.File("shared");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    {
        THolder holder(OtherUser, folder);
        ASSERT_EQ(holder.Result, TLockResult::Acquired);
        EXPECT_EQ(TryAs(TestUser(), folder), TLockResult::HeldByOtherUser);
    }
    // Another user's copy killed while it held the lock leaves its file: the user's copy takes
    // the lock on a file of its own, and the other user is then told that the user's copy runs.
    const std::string lockFile = folder + "/" + LockFileName;
    const pid_t killed = fork();
    if (killed == 0) {
        TDirectoryLock lock;
        _exit(setresuid(OtherUser, OtherUser, OtherUser) == 0 &&
                      lock.Acquire(folder) == TLockResult::Acquired
                  ? 0
                  : 1);  // without releasing it
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(FileExists(lockFile));
    {
        THolder holder(TestUser(), folder);
        ASSERT_EQ(holder.Result, TLockResult::Acquired);
        struct stat info {};
        ASSERT_EQ(stat(lockFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, TestUser());
        EXPECT_EQ(TryAs(OtherUser, folder), TLockResult::HeldByOtherUser);
    }
    EXPECT_FALSE(FileExists(lockFile));
    EXPECT_TRUE(TemporariesIn(folder).empty());

    Dir.Write("shared/" + std::string(LockFileName), "");
    ASSERT_EQ(chown(lockFile.c_str(), OtherUser, OtherUser), 0);
    ASSERT_EQ(chmod(lockFile.c_str(), 0600), 0);
    EXPECT_EQ(TryAs(TestUser(), folder), TLockResult::Blocked);
}

// Another user's 0666 file replaced in a folder that lets the rename happen: the user's new
// file has the user's mode. In a sticky folder the rename is refused and nothing changes.
TEST_F(SharedFolderTest, APlantedFileGivesNoModeAndAStickyFolderKeepsIt) {
    if (!CanGiveAway()) {
        GTEST_SKIP() << "needs root to give the planted file to another user";
    }
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
    for (const mode_t folderMode : {0777, 01777}) {
        SCOPED_TRACE("folder mode " + std::to_string(folderMode));
        const std::string folder = folderMode == 0777 ? "open" : "sticky";
        ASSERT_EQ(mkdir(Dir.File(folder).c_str(), folderMode), 0);
        ASSERT_EQ(chmod(Dir.File(folder).c_str(), folderMode), 0);
        const std::string path = Dir.File(folder + "/hourvane.txt");
        Dir.Write(folder + "/hourvane.txt", "planted\n");
        ASSERT_EQ(chown(path.c_str(), OtherUser, OtherUser), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        TFileFailure failure;
        TFileResult result;
        {
            TAsUser user;
            const mode_t mask = umask(022);
            result = ReplaceFile(path, "report\r\n", &failure);
            umask(mask);
        }
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        if (folderMode == 0777) {
            EXPECT_EQ(result, TFileResult::Ok);
            EXPECT_EQ(info.st_uid, TestUser());
            EXPECT_EQ(info.st_mode & 07777, 0644u);
            EXPECT_EQ(Dir.Read(folder + "/hourvane.txt"), "report\r\n");
        } else {
            EXPECT_EQ(result, TFileResult::WriteFailed);
            EXPECT_EQ(failure.Step, TFileStep::Rename);
            EXPECT_EQ(info.st_uid, OtherUser);
            EXPECT_EQ(Dir.Read(folder + "/hourvane.txt"), "planted\n");
        }
        EXPECT_TRUE(TemporariesIn(Dir.File(folder)).empty());
    }
}

// A second process flips the name between the user's own link and another user's link to a
// secret of the user's, as fast as it can: no read ever returns the secret, and no write
// reaches it.
TEST_F(SharedFolderTest, ALinkFlippedWhileItIsFollowedNeverLeadsToARefusedTarget) {
    if (!CanGiveAway()) {
        GTEST_SKIP() << "needs root to make links of two users";
    }
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Dir.File("shared").c_str(), 01777), 0);
    ASSERT_EQ(chmod(Dir.File("shared").c_str(), 01777), 0);
    Dir.Write("allowed", "allowed\r\n");
    Dir.Write("secret", "secret\r\n");
    for (const char* name : {"allowed", "secret"}) {
        ASSERT_EQ(chown(Dir.File(name).c_str(), TestUser(), TestGroup()), 0);
    }
    ASSERT_EQ(symlink(Dir.File("allowed").c_str(), Dir.File("shared/own").c_str()), 0);
    ASSERT_EQ(lchown(Dir.File("shared/own").c_str(), TestUser(), TestGroup()), 0);
    ASSERT_EQ(symlink(Dir.File("secret").c_str(), Dir.File("shared/planted").c_str()), 0);
    ASSERT_EQ(lchown(Dir.File("shared/planted").c_str(), OtherUser, OtherUser), 0);
    const std::string link = Dir.File("shared/hourvane.tsk");
    ASSERT_EQ(symlink(Dir.File("allowed").c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), TestUser(), TestGroup()), 0);

    const pid_t flipper = fork();
    ASSERT_GE(flipper, 0);
    if (flipper == 0) {
        const std::string next = Dir.File("shared/next");
        for (;;) {
            for (const char* from : {"shared/own", "shared/planted"}) {
                if (linkat(AT_FDCWD, Dir.File(from).c_str(), AT_FDCWD, next.c_str(), 0) == 0) {
                    rename(next.c_str(), link.c_str());
                }
            }
        }
    }
    constexpr int Rounds = 100000;
    int allowed = 0, refused = 0, secret = 0;
    {
        TAsUser user;
        std::string bytes;
        for (int i = 0; i < Rounds; ++i) {
            const TReadResult read = ReadDataFile(link, bytes);
            if (bytes == "secret\r\n") {
                ++secret;
            } else if (read == TReadResult::Read && bytes == "allowed\r\n") {
                ++allowed;
            } else {
                ++refused;
            }
            if (i % 100 == 0 && AppendLine(link, "x\r\n") == TFileResult::Ok) {
                Dir.Write("allowed", "allowed\r\n");
            }
        }
    }
    kill(flipper, SIGKILL);
    waitpid(flipper, nullptr, 0);
    unlink(Dir.File("shared/next").c_str());
    EXPECT_EQ(secret, 0);
    EXPECT_EQ(Dir.Read("secret"), "secret\r\n");
    EXPECT_GT(allowed, 0) << "the user's own link is followed";
    EXPECT_GT(refused, 0) << "the flips reached the reads";
    std::printf("%d reads: %d followed the user's link, %d refused the planted one, %d secret\n",
                Rounds, allowed, refused, secret);
}

}  // namespace
