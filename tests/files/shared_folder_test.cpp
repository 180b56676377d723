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

#include <cstdlib>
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
    TTempDir Dir;
};

// The folder is renamed away and a link to another folder put in its place, whose data files
// link to other files of the user: every write still goes to the folder the run holds.
TEST_F(SharedFolderTest, AFolderSwappedForALinkNeverRedirectsAWrite) {
    ASSERT_EQ(mkdir(Dir.File("run").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Dir.File("theirs").c_str(), 0755), 0);
    Dir.Write("run/hourvane.tsk", "old table\r\n");
    Dir.Write("run/hourvane.log", "old line\r\n");
    Dir.Write("profile", "the user's profile\n");
    Dir.Write("notes", "the user's notes\n");
    ASSERT_EQ(symlink(Dir.File("profile").c_str(), Dir.File("theirs/hourvane.tsk").c_str()), 0);
    ASSERT_EQ(symlink(Dir.File("notes").c_str(), Dir.File("theirs/hourvane.log").c_str()), 0);
    ASSERT_TRUE(HoldRunFolder(Dir.File("run") + "/"));

    ASSERT_EQ(rename(Dir.File("run").c_str(), Dir.File("moved").c_str()), 0);
    ASSERT_EQ(symlink(Dir.File("theirs").c_str(), Dir.File("run").c_str()), 0);
    const std::string folder = Dir.File("run") + "/";
    EXPECT_EQ(ReadWholeFile(folder + "hourvane.tsk"), "old table\r\n");
    EXPECT_EQ(ReplaceFile(folder + "hourvane.tsk", "new table\r\n"), TFileResult::Ok);
    EXPECT_EQ(AppendLine(folder + "hourvane.log", "new line\r\n"), TFileResult::Ok);
    EXPECT_EQ(TruncateFile(folder + "hourvane.log"), TFileResult::Ok);
    EXPECT_EQ(AppendLine(folder + "hourvane.log", "after\r\n"), TFileResult::Ok);

    EXPECT_EQ(Dir.Read("moved/hourvane.tsk"), "new table\r\n");
    EXPECT_EQ(Dir.Read("moved/hourvane.log"), "after\r\n");
    EXPECT_EQ(Dir.Read("profile"), "the user's profile\n");
    EXPECT_EQ(Dir.Read("notes"), "the user's notes\n");
    EXPECT_TRUE(TemporariesIn(Dir.File("moved")).empty());
    EXPECT_TRUE(TemporariesIn(Dir.File("theirs")).empty());
}

// A second name of a data file could be another user's way onto a file of the user's: in a
// folder others may write such a file is neither appended to, emptied nor replaced.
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
        const TFileResult truncate = TruncateFile(Dir.File(folder + "/hourvane.log"));
        const std::string afterTruncate = Dir.Read(folder + "/notes");
        const TFileResult replace = ReplaceFile(Dir.File(folder + "/hourvane.tsk"), "table\r\n");
        const TFileResult expected = c.Written ? TFileResult::Ok : TFileResult::OpenFailed;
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

// The lock is a file of the user's own in the runtime folder: another process's lock on the
// folder itself keeps nobody out, two holders of the user's lock still exclude each other.
// Without a runtime folder of the user's own the folder itself is locked, as before.
TEST_F(SharedFolderTest, TheLockIsTheUsersOwnAndNotTheFolders) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved != nullptr ? saved : "";
    ASSERT_EQ(mkdir(Dir.File("runtime").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Dir.File("data").c_str(), 0755), 0);
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", Dir.File("runtime").c_str(), 1), 0);

    const int folder = open(Dir.File("data").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX | LOCK_NB), 0);  // as `flock DIR` by anyone who may read it
    {
        TDirectoryLock first, second;
        EXPECT_EQ(first.Acquire(Dir.File("data")), TLockResult::Acquired);
        EXPECT_EQ(second.Acquire(Dir.File("data")), TLockResult::HeldElsewhere);
        first.Release();
        EXPECT_EQ(second.Acquire(Dir.File("data")), TLockResult::Acquired);
    }
    struct stat info {};
    ASSERT_EQ(fstat(folder, &info), 0);
    char name[80];
    std::snprintf(name, sizeof name, "runtime/hourvane-%llx-%llx.lock",
                  static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    EXPECT_EQ(ModeOf(Dir.File(name)), 0600u);
    EXPECT_TRUE(TemporariesIn(Dir.File("data")).empty());

    ASSERT_EQ(chmod(Dir.File("runtime").c_str(), 0777), 0);  // not the user's alone
    TDirectoryLock fallback;
    EXPECT_EQ(fallback.Acquire(Dir.File("data")), TLockResult::HeldElsewhere);
    close(folder);
    EXPECT_EQ(fallback.Acquire(Dir.File("data")), TLockResult::Acquired);

    if (saved != nullptr) {
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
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
