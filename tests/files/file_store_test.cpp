/*
 * Exercises the file layer on real files in a temporary folder: replacing, appending, reading,
 * truncating, locking, committing two files together and tidying up after a killed run. Failures
 * come from the seam, where ArmFileFailure, ArmShortWrite or ArmFileCrash picks a call by kind and
 * number, from real permissions, links and other users, and from a small tmpfs that fills up. The
 * tests of a killed commit fork a child that arms the crash and commits; the parent then calls
 * RemoveStaleTemporaries as the next start would. The checks compare result codes with the bytes
 * on disk and look for leftover temporaries. An armed failure can outlast the call it was meant
 * for, so the fixture disarms the seam after each test.
 */
#include "shell/files/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/as_user.h"
#include "tests/support/temp_dir.h"

namespace {

// The mask drops the file type and keeps the permissions with the set-id and sticky bits. A failed
// stat is recorded with EXPECT, as googletest's ASSERT cannot be used in a function that returns a
// value; the zeroed struct then makes the result 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// As in ModeOf, a failed stat marks the test as failed and the caller gets 0.
off_t SizeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_size;
}

// Sets the process-wide umask for one scope and puts the old one back, so that a test's choice
// does not reach the tests after it. umask returns the previous mask, so one call both sets the
// new one and saves the old.
class TUmask {
  public:
    explicit TUmask(mode_t mask) : Previous(umask(mask)) {}
    ~TUmask() { umask(Previous); }

  private:
    mode_t Previous;
};

class FileStoreTest : public ::testing::Test {
  protected:
    // Matters when a test stops at an ASSERT between arming and disarming: the failure would
    // otherwise hit a file call of the next test.
    void TearDown() override { DisarmFileFailures(); }
    TTempDir Dir{TReach::Everyone};
};

TEST_F(FileStoreTest, ReplaceFileCreatesANewFileWithTheUmaskMode) {
    TUmask mask(027);
    TFileFailure failure;
    // The length is given because the literal holds a zero byte; without it the string would end
    // after the a. The umask 027 turns 0666 into the 0640 checked below.
    ASSERT_EQ(ReplaceFile(Dir.File("new.txt"), std::string("a\0b\r\n", 5), &failure),
              TFileResult::Ok);
    EXPECT_EQ(failure.Step, TFileStep::None);
    EXPECT_EQ(Dir.Read("new.txt"), std::string("a\0b\r\n", 5));
    EXPECT_EQ(ModeOf(Dir.File("new.txt")), 0640u);
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(FileStoreTest, ReplaceFileKeepsThePermissionBitsOfTheOldFile) {
    Dir.Write("data.txt", "old contents\r\n");
    // Under the common umask 022 a new file would get 0644, so finding 0604 afterwards means that
    // the mode was carried over from the old file.
    ASSERT_EQ(chmod(Dir.File("data.txt").c_str(), 0604), 0);
    ASSERT_EQ(ReplaceFile(Dir.File("data.txt"), "new"), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("data.txt"), "new");
    EXPECT_EQ(ModeOf(Dir.File("data.txt")), 0604u);
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(FileStoreTest, ReplaceFileReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
    struct TCase {
        const char* Name;
        const char* Link;         // in the temporary folder
        const char* Destination;  // what the link holds; "@" stands for the folder's path
        const char* Target;       // the file that must receive the contents
        bool TargetExists;
    };
    // A relative link is resolved from the folder that holds it: real/up.tsk pointing at
    // ../other/up.tsk means other/up.tsk. The chain goes from chain.tsk through real/middle.tsk to
    // other/end.tsk. The dangling link has its missing target created.
    const TCase cases[] = {
        {"absolute", "abs.tsk", "@/real/abs.tsk", "real/abs.tsk", true},
        {"relative", "rel.tsk", "real/rel.tsk", "real/rel.tsk", true},
        {"relative from a subfolder", "real/up.tsk", "../other/up.tsk", "other/up.tsk", true},
        {"chain of two", "chain.tsk", "real/middle.tsk", "other/end.tsk", true},
        {"dangling", "dangling.tsk", "real/created.tsk", "real/created.tsk", false},
    };
    ASSERT_EQ(mkdir(Dir.File("real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Dir.File("other").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../other/end.tsk", Dir.File("real/middle.tsk").c_str()), 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string destination = c.Destination;
        if (destination.front() == '@') {
            destination = Dir.Path() + destination.substr(1);
        }
        ASSERT_EQ(symlink(destination.c_str(), Dir.File(c.Link).c_str()), 0);
        if (c.TargetExists) {
            Dir.Write(c.Target, "old");
        }
        ASSERT_EQ(ReplaceFile(Dir.File(c.Link), std::string("new ") + c.Name), TFileResult::Ok);
        EXPECT_EQ(Dir.Read(c.Target), std::string("new ") + c.Name);
        // readlink adds no terminator, so one byte of the zeroed buffer is kept back for it. A
        // rename onto the link itself would have left a regular file here, on which readlink
        // fails.
        char held[4096] = {};
        ASSERT_GT(readlink(Dir.File(c.Link).c_str(), held, sizeof held - 1), 0);
        EXPECT_EQ(std::string(held), destination);
        // The temporary may lie beside the target rather than beside the link, so the folders at
        // both ends are searched.
        for (const char* folder : {"", "real", "other"}) {
            EXPECT_TRUE(TemporariesIn(Dir.File(folder)).empty()) << folder;
        }
    }
}

TEST_F(FileStoreTest, AFailedReplaceKeepsTheOldFileAndRemovesTheTemporary) {
    struct TCase {
        const char* Name;
        TFileCall Call;
        int Nth;
        int Error;
        std::size_t ShortWriteFirst;  // > 0: the first write writes only this many bytes
        TFileResult Result;
        TFileStep Step;
        bool NewInPlace;  // the failure comes after the rename
    };
    // The numbers follow the order of the calls: the first Open, Fsync and Close belong to the
    // temporary, the second Open and Fsync to the folder after the rename. Up to and including the
    // rename a failure leaves the old bytes; after it the new ones are in place and the result is
    // CloseFailed. In the part-way row the first write takes 7 of the 5000 bytes and the second
    // one fails.
    const TCase cases[] = {
        {"temporary not created", TFileCall::Open, 1, EACCES, 0, TFileResult::OpenFailed,
         TFileStep::Create, false},
        {"first write", TFileCall::Write, 1, EIO, 0, TFileResult::WriteFailed, TFileStep::Write,
         false},
        {"write part-way", TFileCall::Write, 2, ENOSPC, 7, TFileResult::WriteFailed,
         TFileStep::Write, false},
        {"fsync", TFileCall::Fsync, 1, EIO, 0, TFileResult::WriteFailed, TFileStep::Sync, false},
        {"close", TFileCall::Close, 1, EIO, 0, TFileResult::WriteFailed, TFileStep::Close, false},
        {"rename", TFileCall::Rename, 1, EXDEV, 0, TFileResult::WriteFailed, TFileStep::Rename,
         false},
        {"folder not opened after the rename", TFileCall::Open, 2, EMFILE, 0,
         TFileResult::CloseFailed, TFileStep::SyncFolder, true},
        {"folder fsync after the rename", TFileCall::Fsync, 2, EIO, 0, TFileResult::CloseFailed,
         TFileStep::SyncFolder, true},
    };
    const std::string oldBytes = "12.0                                        3\r\nold\r\n";
    const std::string newBytes(5000, 'n');
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written again for each row, since a row that fails after the rename leaves the new bytes
        // behind.
        Dir.Write("hourvane.tsk", oldBytes);
        ArmFileFailure(c.Call, c.Nth, c.Error);
        if (c.ShortWriteFirst > 0) {
            ArmShortWrite(1, c.ShortWriteFirst);
        }
        TFileFailure failure;
        EXPECT_EQ(ReplaceFile(Dir.File("hourvane.tsk"), newBytes, &failure), c.Result);
        // A failure that was armed but not reached must not carry over into the checks or the next
        // row.
        DisarmFileFailures();
        EXPECT_EQ(failure.Step, c.Step);
        EXPECT_EQ(failure.Error, c.Error);
        EXPECT_EQ(Dir.Read("hourvane.tsk"), c.NewInPlace ? newBytes : oldBytes);
        EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    }
}

TEST_F(FileStoreTest, ReplaceFileGoesOnAfterInterruptedAndShortWrites) {
    const std::string bytes(10000, 'x');
    // The first write is interrupted, the second takes 3 bytes, and the remaining 9997 still have
    // to follow. Neither event may count as a failure.
    ArmFileFailure(TFileCall::Write, 1, EINTR);
    ArmShortWrite(2, 3);
    ASSERT_EQ(ReplaceFile(Dir.File("data.txt"), bytes), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("data.txt"), bytes);
}

TEST_F(FileStoreTest, TheSeamCountsCallsFromWhenItWasArmed) {
    // A replacement renames once, so number 2 falls on the second of the three calls below.
    ArmFileFailure(TFileCall::Rename, 2, EIO);
    EXPECT_EQ(ReplaceFile(Dir.File("a.txt"), "first"), TFileResult::Ok);
    EXPECT_EQ(ReplaceFile(Dir.File("a.txt"), "second"), TFileResult::WriteFailed);
    EXPECT_EQ(ReplaceFile(Dir.File("a.txt"), "third"), TFileResult::Ok);  // fired once
    EXPECT_EQ(Dir.Read("a.txt"), "third");
}

TEST_F(FileStoreTest, ReplaceFileInAMissingFolderCannotOpen) {
    EXPECT_EQ(ReplaceFile(Dir.File("missing/data.txt"), "x"), TFileResult::OpenFailed);
    EXPECT_FALSE(Dir.Exists("missing"));
}

TEST_F(FileStoreTest, MayReplaceOnlyWhatIsMissingOrAWritableRegularFile) {
    Dir.Write("file.txt", "x");
    Dir.Write("readonly.txt", "x");
    ASSERT_EQ(chmod(Dir.File("readonly.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(Dir.File("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Dir.File("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("file.txt", Dir.File("link").c_str()), 0);
    ASSERT_EQ(symlink("gone.txt", Dir.File("dangling").c_str()), 0);
    const bool root = geteuid() == 0;  // root may write any file
    // Links are judged by what they lead to: one to a regular file may be replaced, and so may a
    // dangling one, whose target can be created. file.txt/inside is refused because file.txt is
    // not a folder.
    const struct {
        const char* Name;
        bool May;
    } cases[] = {
        {"missing.txt", true}, {"file.txt", true},         {"link", true},
        {"dangling", true},    {"readonly.txt", root},     {"folder", false},
        {"pipe", false},       {"file.txt/inside", false}, {"/dev/null", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A name with a leading slash is used as it stands; the others lie in the temporary
        // folder.
        EXPECT_EQ(MayReplace(c.Name[0] == '/' ? c.Name : Dir.File(c.Name)), c.May);
    }
}

TEST_F(FileStoreTest, AppendLineAddsWholeLinesAndCreatesTheFile) {
    // The first append creates the log with 0666 less this umask, which is 0644. The second must
    // add to what is there.
    TUmask mask(022);
    ASSERT_EQ(AppendLine(Dir.File("hourvane.log"), "first\r\n"), TFileResult::Ok);
    ASSERT_EQ(AppendLine(Dir.File("hourvane.log"), "second\r\n"), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("hourvane.log"), "first\r\nsecond\r\n");
    EXPECT_EQ(ModeOf(Dir.File("hourvane.log")), 0644u);
}

TEST_F(FileStoreTest, AFailedAppendLeavesNoPartOfTheLine) {
    struct TCase {
        const char* Name;
        TFileCall Call;
        int Nth;
        int Error;
        std::size_t ShortWrite;  // > 0: the write writes only this many bytes
        TFileResult Result;
        std::string After;
    };
    const std::string before = "12/22/2024 10:00:00A  Budget\r\n";
    const std::string line = "12/22/2024 11:30:00A  Mail\r\n";
    // Unlike ReplaceFile, AppendLine does not go on after a short write: the 9 bytes already in
    // the file are taken off again and the append fails. An interrupted write is simply tried
    // again. A close error comes when the line is already in the file, so there it stays. In the
    // first row Nth is 0 and arms no error: calls count from 1, so the short write alone is at
    // work.
    const TCase cases[] = {
        {"short write", TFileCall::Write, 0, 0, 9, TFileResult::WriteFailed, before},
        {"write error", TFileCall::Write, 1, ENOSPC, 0, TFileResult::WriteFailed, before},
        {"interrupted, then written", TFileCall::Write, 1, EINTR, 0, TFileResult::Ok,
         before + line},
        {"not opened", TFileCall::Open, 1, EACCES, 0, TFileResult::OpenFailed, before},
        {"close error after the write", TFileCall::Close, 1, EIO, 0, TFileResult::CloseFailed,
         before + line},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("hourvane.log", before);
        ArmFileFailure(c.Call, c.Nth, c.Error);
        if (c.ShortWrite > 0) {
            ArmShortWrite(1, c.ShortWrite);
        }
        EXPECT_EQ(AppendLine(Dir.File("hourvane.log"), line), c.Result);
        DisarmFileFailures();
        EXPECT_EQ(Dir.Read("hourvane.log"), c.After);
    }
    // An append that cannot open its file must not leave a new one behind.
    ArmFileFailure(TFileCall::Open, 1, EACCES);
    EXPECT_EQ(AppendLine(Dir.File("new.log"), line), TFileResult::OpenFailed);
    EXPECT_FALSE(Dir.Exists("new.log"));
    // A log that the failed append itself created is not left behind empty.
    ArmShortWrite(1, 5);
    EXPECT_EQ(AppendLine(Dir.File("new.log"), line), TFileResult::WriteFailed);
    EXPECT_FALSE(Dir.Exists("new.log"));
    ArmFileFailure(TFileCall::Write, 1, ENOSPC);
    EXPECT_EQ(AppendLine(Dir.File("new.log"), line), TFileResult::WriteFailed);
    EXPECT_FALSE(Dir.Exists("new.log"));
}

// What is there but may not be read or written is neither read, nor replaced, nor appended
// to, and nothing waits on it: a named pipe with no writer, a device, a folder, a file of
// another user, a file of the user's own that is read-only or unreadable.
TEST_F(FileStoreTest, HostileDataFilesAreNeitherTakenNorReplaced) {
    struct TCase {
        const char* Name;
        std::function<void(const std::string&)> Make;  // at the path, as root where it is
        bool NeedsRoot;
        TReadResult Read;
    };
    // Returns a function that makes a file with this mode and owner. Both are captured by value,
    // since the returned function outlives this call. The file starts as 0600 so that it can be
    // written, and gets its real mode afterwards.
    auto file = [](mode_t mode, uid_t owner) {
        return [=](const std::string& path) {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(write(fd, "old\r\n", 5), 5);
            close(fd);
            ASSERT_EQ(chmod(path.c_str(), mode), 0);
            // Giving a file to another user takes root. Without it the file stays with the user
            // who runs the tests.
            if (CanGiveAway()) {
                ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
            }
        };
    };
    // Reading and writing are judged apart: the user's own 0444 file and another user's 0644 file
    // can be read, yet neither may be replaced or appended to. NeedsRoot marks the row that means
    // nothing without a second owner.
    const TCase cases[] = {
        {"the user's read-only file", file(0444, TestUser()), false, TReadResult::Read},
        {"the user's unreadable file", file(0000, TestUser()), false, TReadResult::Unreadable},
        {"another user's file", file(0644, OtherUser), true, TReadResult::Read},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); },
         false, TReadResult::Unreadable},
        {"a link to a device",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/null", path.c_str()), 0); }, false,
         TReadResult::Unreadable},
        {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0777), 0); },
         false, TReadResult::Unreadable},
    };
    // In a folder that everyone may write, the permissions would allow a rename over a read-only
    // or foreign file, so the refusal has to come from the check on the file itself.
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0777), 0);  // the folder itself is the user's to write
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsRoot && !CanGiveAway()) {
            continue;
        }
        const std::string path = Dir.File(std::string("hostile ") + c.Name);
        c.Make(path);
        // lstat describes a link itself, where stat would follow it to the device. The same inode
        // number after the calls shows that no new file was renamed into place.
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        // Filled beforehand, so the check below can tell that a refused read empties the caller's
        // string.
        std::string bytes = "untouched";
        TFileFailure replaced, appended;
        TReadResult read;
        TFileResult replace, append;
        {
            // Only the three calls under test run as the test user. Making the files and checking
            // them happens outside this scope.
            TAsUser user;
            read = ReadDataFile(path, bytes);
            replace = ReplaceFile(path, "new\r\n", &replaced);
            append = AppendLine(path, "line\r\n", &appended);
        }
        EXPECT_EQ(read, c.Read);
        EXPECT_EQ(bytes, c.Read == TReadResult::Read ? "old\r\n" : "");
        EXPECT_EQ(replace, TFileResult::OpenFailed);
        EXPECT_EQ(replaced.Step, TFileStep::Access);
        EXPECT_EQ(append, TFileResult::OpenFailed);
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(Dir.Read(std::string("hostile ") + c.Name), "old\r\n");
        }
        EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    }
    std::string bytes;
    // A missing file and a link whose target is missing both count as Missing, apart from
    // something that is there but cannot be read.
    EXPECT_EQ(ReadDataFile(Dir.File("missing"), bytes), TReadResult::Missing);
    ASSERT_EQ(symlink("nowhere/at/all", Dir.File("dangling").c_str()), 0);
    EXPECT_EQ(ReadDataFile(Dir.File("dangling"), bytes), TReadResult::Missing);
}

// A link in a folder that others may write is followed only when it belongs to the user or
// to the folder's owner; elsewhere every link is followed.
TEST_F(FileStoreTest, ALinkOthersCouldHavePlantedIsNotFollowed) {
    if (!CanGiveAway()) {
        GTEST_SKIP() << "needs root to give the link and the folder to other users";
    }
    const uid_t user = TestUser();
    struct TCase {
        uid_t LinkOwner;
        uid_t FolderOwner;
        mode_t FolderMode;
        bool Followed;
    };
    // An owner who is neither the user nor the owner of the folder in the rows that use it.
    const uid_t stranger = OtherUser + 1;
    // The folder's mode decides first: under 0755 others cannot add a link, so even the stranger's
    // is followed. 0775, 0757, 0777 and 01777 let others write, and there the link must belong to
    // the user or to the folder's owner. The stranger's link is therefore refused even in a 01777
    // folder of the user's own.
    const TCase cases[] = {
        {user, OtherUser, 01777, true},      {OtherUser, OtherUser, 01777, true},
        {stranger, OtherUser, 01777, false}, {stranger, user, 01777, false},
        {stranger, OtherUser, 0777, false},  {stranger, OtherUser, 0775, false},
        {stranger, OtherUser, 0757, false},  {stranger, OtherUser, 0755, true},
        {stranger, user, 0755, true},        {user, user, 01777, true},
    };
    // The target is a file of the user's, in a folder of the user's.
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Dir.File("home").c_str(), 0755), 0);
    ASSERT_EQ(chown(Dir.File("home").c_str(), user, TestGroup()), 0);
    int row = 0;
    for (const TCase& c : cases) {
        // The modes appear in decimal in this trace: 01777 reads as 1023.
        SCOPED_TRACE("link of " + std::to_string(c.LinkOwner) + " in a folder of " +
                     std::to_string(c.FolderOwner) + " with mode " + std::to_string(c.FolderMode));
        // row goes up here and then names both the folder and the target, so no row meets the
        // files of another.
        const std::string shared = Dir.File("shared" + std::to_string(++row));
        const std::string target = Dir.File("home/profile" + std::to_string(row));
        const std::string link = shared + "/hourvane.tsk";
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        // lchown changes the link itself; chown would follow it to a target that has not been
        // written yet.
        ASSERT_EQ(lchown(link.c_str(), c.LinkOwner, c.LinkOwner), 0);
        ASSERT_EQ(chown(shared.c_str(), c.FolderOwner, c.FolderOwner), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.FolderMode), 0);
        Dir.Write("home/profile" + std::to_string(row), "the user's own\n");
        ASSERT_EQ(chown(target.c_str(), user, TestGroup()), 0);

        std::string bytes;
        TReadResult read;
        TFileResult replace, append;
        {
            TAsUser asUser;
            read = ReadDataFile(link, bytes);
            // The replacement has to come before the append: the expected text is the new table
            // with the log line behind it.
            replace = ReplaceFile(link, "a task table\r\n");
            append = AppendLine(link, "a log line\r\n");
        }
        EXPECT_EQ(read, c.Followed ? TReadResult::Read : TReadResult::Unreadable);
        EXPECT_EQ(replace, c.Followed ? TFileResult::Ok : TFileResult::OpenFailed);
        EXPECT_EQ(append, c.Followed ? TFileResult::Ok : TFileResult::OpenFailed);
        EXPECT_EQ(Dir.Read("home/profile" + std::to_string(row)),
                  c.Followed ? "a task table\r\na log line\r\n" : "the user's own\n");
        char held[4096] = {};
        ASSERT_GT(readlink(link.c_str(), held, sizeof held - 1), 0);
        EXPECT_EQ(std::string(held), target);
    }
}

// Two files committed together, the process killed at each call of the commit in turn: after
// the next start has tidied the folder both are old or both are new, and no temporary is left.
// The same when the task file is a link into another folder, where its temporaries are tidied
// as well.
TEST_F(FileStoreTest, AKilledCommitOfTwoFilesLeavesThemBothOldOrBothNew) {
    // The plain pass comes first and leaves hourvane.tsk as a regular file, which the linked pass
    // must remove before it can put a link there.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "the task file a link into another folder" : "plain files");
        const std::string first = Dir.File("hourvane.prv");
        const std::string second = Dir.File("hourvane.tsk");
        const std::string tasksFile = linked ? "elsewhere/tasks" : "hourvane.tsk";
        if (linked) {
            ASSERT_EQ(unlink(second.c_str()), 0);
            ASSERT_EQ(mkdir(Dir.File("elsewhere").c_str(), 0700), 0);
            ASSERT_EQ(symlink(tasksFile.c_str(), second.c_str()), 0);
        }
        int crashes = 0;
        int seenNew = 0;
        for (const TFileCall call : {TFileCall::Open, TFileCall::Write, TFileCall::Fsync,
                                     TFileCall::Rename, TFileCall::Close}) {
            // There is no upper bound: the loop ends when the child finishes without being killed,
            // which means that the commit makes fewer than nth calls of this kind. That last run
            // also checks the undisturbed commit.
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE("killed at call " + std::to_string(nth) + " of kind " +
                             std::to_string(static_cast<int>(call)));
                // Both files are reset before each kill, as the run before may have left the new
                // pair. tasksFile names the real file, so the link stays as it is.
                Dir.Write("hourvane.prv", "old stamp");
                Dir.Write(tasksFile, "old tasks");
                const pid_t child = fork();
                if (child == 0) {
                    // Armed after the fork, in the child's own memory, so the parent's file calls
                    // are not hit.
                    ArmFileCrash(call, nth);
                    TReplacement a, b;
                    a.Prepare(first, "new stamp");
                    b.Prepare(second, "new tasks");
                    CommitReplacements({&a, &b});
                    // _exit ends the child without running destructors or the rest of the test
                    // program, which are the parent's business. The exit code tells the parent
                    // whether both files reported Ok.
                    _exit(a.Result() == TFileResult::Ok && b.Result() == TFileResult::Ok ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                // Plays the part of the next start. The two names are passed so that, where one of
                // them is a link, the folder of its target is tidied as well.
                RemoveStaleTemporaries(Dir.Path(), {"hourvane.tsk", "hourvane.prv"});
                const std::string pair = Dir.Read("hourvane.prv") + " + " + Dir.Read(tasksFile);
                const bool crashed = WIFSIGNALED(status);
                if (!crashed) {
                    EXPECT_EQ(WEXITSTATUS(status), 0);
                    EXPECT_EQ(pair, "new stamp + new tasks");
                    break;  // no more calls of this kind
                }
                ++crashes;
                // A new stamp beside old tasks, or the reverse, is the state the joint commit has
                // to rule out.
                EXPECT_TRUE(pair == "old stamp + old tasks" || pair == "new stamp + new tasks")
                    << pair;
                seenNew += pair == "new stamp + new tasks" ? 1 : 0;
                EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
                if (linked) {
                    EXPECT_TRUE(TemporariesIn(Dir.File("elsewhere")).empty());
                    EXPECT_FALSE(FileExists(Dir.File("elsewhere/") + LockFileName));
                }
            }
        }
        // Guards against a seam that does not fire: without a single kill the loops would end at
        // once and the checks above would have proved little.
        EXPECT_GE(crashes, 10);
        EXPECT_GE(seenNew, 2);  // killed after the first rename, completed at the next start
    }
}

// A set moves whole or not at all: a file not prepared holds the other back, and one that cannot
// be renamed has the other renamed back. Two files that both lead out of the folder could not be
// completed after a kill, and are refused.
TEST_F(FileStoreTest, ASetOfFilesMovesWholeOrNotAtAll) {
    ASSERT_EQ(mkdir(Dir.File("a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Dir.File("b").c_str(), 0700), 0);
    struct TCase {
        const char* Name;
        bool LinkBoth;
        TFileCall Call;
        int Nth;
        TFileResult First, Second;
    };
    // The numbers count the calls of both files together. Open 2 creates the second temporary.
    // Rename 1 gives the second file its waiting name, rename 2 brings the first file in, and
    // rename 3, which fails here, would put the second in place. The file that failed reports its
    // own error and its partner reports HeldBack. In the last row number 0 arms nothing: the links
    // alone cause the refusal.
    const TCase cases[] = {
        {"the second cannot be created", false, TFileCall::Open, 2, TFileResult::HeldBack,
         TFileResult::OpenFailed},
        {"the first's disk is full", false, TFileCall::Write, 1, TFileResult::WriteFailed,
         TFileResult::HeldBack},
        {"the second's rename fails", false, TFileCall::Rename, 3, TFileResult::HeldBack,
         TFileResult::WriteFailed},
        {"both lead out of the folder", true, TFileCall::Open, 0, TFileResult::HeldBack,
         TFileResult::OpenFailed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* name : {"hourvane.prv", "hourvane.tsk"}) {
            // The names may still be there from the row before, and symlink fails on a name that
            // exists. The result is ignored because the first row has nothing to remove.
            unlink(Dir.File(name).c_str());
        }
        Dir.Write("a/stamp", "old stamp");
        Dir.Write("b/tasks", "old tasks");
        // The paths that hold the real contents, behind the links or under the plain names; the
        // checks at the end read these.
        const std::string stamp = c.LinkBoth ? "a/stamp" : "hourvane.prv";
        const std::string tasks = c.LinkBoth ? "b/tasks" : "hourvane.tsk";
        if (c.LinkBoth) {
            ASSERT_EQ(symlink("a/stamp", Dir.File("hourvane.prv").c_str()), 0);
            ASSERT_EQ(symlink("b/tasks", Dir.File("hourvane.tsk").c_str()), 0);
        } else {
            Dir.Write("hourvane.prv", "old stamp");
            Dir.Write("hourvane.tsk", "old tasks");
        }
        ArmFileFailure(c.Call, c.Nth, c.Call == TFileCall::Write ? ENOSPC : EIO);
        TReplacement a, b;
        a.Prepare(Dir.File("hourvane.prv"), "new stamp");
        b.Prepare(Dir.File("hourvane.tsk"), "new tasks");
        CommitReplacements({&a, &b});
        DisarmFileFailures();
        EXPECT_EQ(a.Result(), c.First);
        EXPECT_EQ(b.Result(), c.Second);
        // Compares two truth values: the step must be Apart in the row with two links and in no
        // other.
        EXPECT_EQ(b.Failure().Step == TFileStep::Apart, c.LinkBoth);
        EXPECT_EQ(Dir.Read(stamp), "old stamp");
        EXPECT_EQ(Dir.Read(tasks), "old tasks");
        for (const char* folder : {"", "a", "b"}) {
            EXPECT_TRUE(TemporariesIn(Dir.File(folder)).empty()) << folder;
        }
    }
}

// The next start completes only a waiting file that is the user's own and that belongs to
// the first file as it is now.
TEST_F(FileStoreTest, TheNextStartCompletesOnlyTheUsersOwnWaitingFile) {
    struct TCase {
        const char* Name;
        bool GiveAway;         // the waiting file belongs to another user
        const char* StampNow;  // what the first file holds at the next start
        const char* Tasks;     // the second file afterwards
    };
    // The waiting file is tied to the stamp it was committed with. Once the stamp has changed,
    // completing it would pair these tasks with the stamp of another commit, so the old tasks
    // stay.
    const TCase cases[] = {
        {"the user's, first file in place", false, "new stamp", "new tasks"},
        {"the user's, first file changed since", false, "other stamp", "old tasks"},
        {"another user's", true, "new stamp", "old tasks"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.GiveAway && !CanGiveAway()) {
            continue;
        }
        Dir.Write("hourvane.prv", "old stamp");
        Dir.Write("hourvane.tsk", "old tasks");
        // A commit that is really killed makes the waiting file, so its name is right without this
        // test having to know how it is built.
        const pid_t child = fork();
        if (child == 0) {
            ArmFileCrash(TFileCall::Rename, 3);  // after the task file waits and the stamp is in
            TReplacement a, b;
            a.Prepare(Dir.File("hourvane.prv"), "new stamp");
            b.Prepare(Dir.File("hourvane.tsk"), "new tasks");
            CommitReplacements({&a, &b});
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // With fewer than three renames the child would end normally, and the steps below would
        // look at the wrong state.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(Dir.Read("hourvane.prv"), "new stamp");
        std::vector<std::string> waiting = TemporariesIn(Dir.Path());
        std::erase_if(waiting, [](const std::string& name) {
            return !name.starts_with(".hourvane.next.");  // the old stamp, swapped out
        });
        ASSERT_EQ(waiting.size(), 1u);
        if (c.GiveAway) {
            ASSERT_EQ(chown(Dir.File(waiting.front()).c_str(), OtherUser, OtherUser), 0);
        }
        // Sets the stamp the next start will find; in two of the rows this is the same text again.
        Dir.Write("hourvane.prv", c.StampNow);
        RemoveStaleTemporaries(Dir.Path());
        EXPECT_EQ(Dir.Read("hourvane.tsk"), c.Tasks);
        // A waiting file that was refused is removed too, not kept for a later start.
        EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    }
}

// A waiting file's name is all the next start has to go by, so its seal stays readable from
// one build to the next: the seal of this build and that of the earlier builds, over the same
// stamp, are both completed; any other leaves the old task file.
TEST_F(FileStoreTest, TheNextStartReadsTheSealsOfThisAndOfTheEarlierBuilds) {
    // The two accepted seals below were made over exactly these bytes, so a change to this text
    // needs new seals in the table.
    const std::string stamp = "7\r\n03.01.2027\r\n09:00:00\r\n540\r\n0123456789abcdef";
    struct TCase {
        const char* Name;
        const char* Seal;
        const char* Tasks;  // the task file afterwards
    };
    // The last seal differs from the first in its final digit alone, and that is enough to have
    // the waiting file dropped.
    const TCase cases[] = {
        {"this build's seal", "5c803a2f09a13a61", "new tasks"},
        {"the earlier builds' seal", "7dcd267d48396a73", "new tasks"},
        {"the seal of other contents", "5c803a2f09a13a62", "old tasks"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("hourvane.prv", stamp);
        Dir.Write("hourvane.tsk", "old tasks");
        // ".hourvane.next.", then "hourvane.prv", the seal and "hourvane.tsk".
        Dir.Write(std::string(".hourvane.next.686f757276616e652e707276.") + c.Seal +
                      ".686f757276616e652e74736b",
                  "new tasks");
        RemoveStaleTemporaries(Dir.Path());
        EXPECT_EQ(Dir.Read("hourvane.tsk"), c.Tasks);
        EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    }
}

TEST_F(FileStoreTest, ReadWholeFileGivesEveryByteOrNothing) {
    std::string large(300000, '\0');
    // 7 and 256 share no factor, so the pattern runs through all 256 byte values, zero and the
    // line ends among them. A read that stopped at a zero byte or converted line ends would give
    // something else.
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 % 256);
    }
    Dir.Write("large.bin", large);
    Dir.Write("empty.txt", "");
    EXPECT_EQ(ReadWholeFile(Dir.File("large.bin")), large);
    // An empty file gives an empty string and a missing one gives nullopt, so a caller can tell
    // them apart. The folder below exists for FileExists but has no bytes to read.
    EXPECT_EQ(ReadWholeFile(Dir.File("empty.txt")), std::string());
    EXPECT_EQ(ReadWholeFile(Dir.File("missing.txt")), std::nullopt);
    ASSERT_EQ(mkdir(Dir.File("folder").c_str(), 0755), 0);
    EXPECT_EQ(ReadWholeFile(Dir.File("folder")), std::nullopt);
    EXPECT_TRUE(FileExists(Dir.File("folder")));
    EXPECT_FALSE(FileExists(Dir.File("missing.txt")));
}

TEST_F(FileStoreTest, TruncateFileEmptiesOrCreates) {
    Dir.Write("hourvane.log", "a line\r\n");
    EXPECT_EQ(TruncateFile(Dir.File("hourvane.log")), TFileResult::Ok);
    EXPECT_EQ(TruncateFile(Dir.File("created.log")), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("hourvane.log"), "");
    EXPECT_EQ(Dir.Read("created.log"), "");
    ArmFileFailure(TFileCall::Open, 1, EACCES);
    EXPECT_EQ(TruncateFile(Dir.File("other.log")), TFileResult::OpenFailed);
    ArmFileFailure(TFileCall::Close, 1, EIO);
    EXPECT_EQ(TruncateFile(Dir.File("hourvane.log")), TFileResult::CloseFailed);
    // Opening a pipe for writing normally waits until there is a reader, so a plain open would
    // hang the test here.
    ASSERT_EQ(mkfifo(Dir.File("pipe.log").c_str(), 0600), 0);
    EXPECT_EQ(TruncateFile(Dir.File("pipe.log")), TFileResult::OpenFailed);  // and no wait
}

// The lock is a file in the folder itself, there only while it is held: a second holder is
// refused until the first lets go.
TEST_F(FileStoreTest, ADirectoryLockRefusesASecondHolderUntilReleased) {
    const std::string lockFile = Dir.File(LockFileName);
    TDirectoryLock first;
    TDirectoryLock second;
    ASSERT_EQ(first.Acquire(Dir.Path()), TLockResult::Acquired);
    // Both holders live in the same process, and the second must be refused all the same.
    EXPECT_EQ(second.Acquire(Dir.Path()), TLockResult::HeldByUser);
    EXPECT_TRUE(FileExists(lockFile));
    first.Release();
    EXPECT_FALSE(FileExists(lockFile));
    EXPECT_EQ(second.Acquire(Dir.Path()), TLockResult::Acquired);
    {
        // scoped can take the lock once second has let go, and gives it back in its destructor at
        // the closing brace.
        TDirectoryLock scoped;
        second.Release();
        EXPECT_EQ(scoped.Acquire(Dir.Path()), TLockResult::Acquired);
    }
    EXPECT_EQ(first.Acquire(Dir.Path()),
              TLockResult::Acquired);  // the scoped holder let go when it ended
    EXPECT_EQ(second.Acquire(Dir.File("missing")), TLockResult::Unavailable);
    // first holds the lock at this point, so the lock file is in the folder and must not count as
    // a temporary.
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    first.Release();
    EXPECT_FALSE(FileExists(lockFile));
}

// A copy killed while it held the lock leaves its lock file: the next copy takes the lock on
// that same file, and removes it when it ends. Something else under the lock's name is in the
// way and is not opened as a lock.
TEST_F(FileStoreTest, AKilledHoldersLockFileIsTakenOverNotAddedTo) {
    const pid_t child = fork();
    if (child == 0) {
        TDirectoryLock held;
        // _exit skips the destructor of held, which would have let go of the lock, so the lock
        // file stays behind. The exit code tells the parent whether the lock was taken at all.
        _exit(held.Acquire(Dir.Path()) == TLockResult::Acquired ? 0 : 1);  // no Release
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(FileExists(Dir.File(LockFileName)));
    TDirectoryLock next;
    EXPECT_EQ(next.Acquire(Dir.Path()), TLockResult::Acquired);
    next.Release();
    EXPECT_FALSE(FileExists(Dir.File(LockFileName)));

    // The name is free again after Release, so a pipe can take its place.
    ASSERT_EQ(mkfifo(Dir.File(LockFileName).c_str(), 0600), 0);
    EXPECT_EQ(next.Acquire(Dir.Path()), TLockResult::Blocked);  // and no wait on the pipe
    // The refused attempt must have left the pipe where it was, or this unlink would fail.
    ASSERT_EQ(unlink(Dir.File(LockFileName).c_str()), 0);
}

TEST_F(FileStoreTest, RemoveStaleTemporariesRemovesOnlyLeftoverTemporaryFiles) {
    // What goes is a regular file whose name starts with .hourvane. and has something after it.
    // The entries made below each miss a part of that: a different start, no final dot, nothing
    // after the prefix, or a folder or link instead of a file.
    for (const char* name : {".hourvane.a1B2c3", ".hourvane.zzzzzz"}) {
        Dir.Write(name, "left by a killed run");
    }
    for (const char* name : {"hourvane.tsk", ".hourvane.", ".hourvanex", "x.hourvane.abc"}) {
        Dir.Write(name, "kept");
    }
    ASSERT_EQ(mkdir(Dir.File(".hourvane.folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("hourvane.tsk", Dir.File(".hourvane.link").c_str()), 0);
    RemoveStaleTemporaries(Dir.Path());
    // TemporariesIn goes by name, so it still lists the bare prefix, the folder and the link. A
    // folder is read in no fixed order, hence the sort.
    std::vector<std::string> left = TemporariesIn(Dir.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hourvane.", ".hourvane.folder", ".hourvane.link"}));
    for (const char* name : {"hourvane.tsk", ".hourvanex", "x.hourvane.abc"}) {
        EXPECT_EQ(Dir.Read(name), "kept") << name;
    }
}

// A file system that really fills up: a 64 KiB tmpfs, mounted only where the test runs as
// root and the kernel lets it mount.
class TSmallTmpfs {
  public:
    explicit TSmallTmpfs(std::string path) : Path(std::move(path)) {
        // From here on the member Path is used, as the parameter has been moved from. errno is
        // read right after the call that failed, before another call can change it.
        if (geteuid() != 0) {
            Reason = "needs root to mount a small tmpfs";
        } else if (mkdir(Path.c_str(), 0700) != 0) {
            Reason = std::string("mkdir: ") + std::strerror(errno);
        } else if (mount("hourvane-test", Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         "size=64k,mode=0700") != 0) {
            Reason = std::string("mount -t tmpfs: ") + std::strerror(errno);
        } else {
            Mounted = true;
        }
    }
    ~TSmallTmpfs() {
        if (Mounted) {
            // MNT_DETACH takes the mount out of the tree even while something still uses it, so
            // that the folder around it can be cleared.
            umount2(Path.c_str(), MNT_DETACH);
        }
    }
    bool Mounted = false;
    std::string Reason;
    std::string Path;

    // Writes a filler file until the file system refuses more.
    void Fill() const {
        const int fd = open((Path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        // Blocks of 4096 bytes use up the space quickly; the single bytes after them take what a
        // whole block no longer fits into. Both loops end when write stops returning a positive
        // count.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        std::string byte = "f";
        while (write(fd, byte.data(), 1) > 0) {
        }
        close(fd);
    }
};

TEST_F(FileStoreTest, OnAFullFileSystemReplaceAndAppendFailAndKeepTheOldBytes) {
    // Local to the test body, so it is unmounted before the fixture clears the folder that holds
    // it.
    TSmallTmpfs fs(Dir.File("small"));
    if (!fs.Mounted) {
        GTEST_SKIP() << fs.Reason;
    }
    const std::string table = fs.Path + "/hourvane.tsk";
    const std::string log = fs.Path + "/hourvane.log";
    const std::string oldTable = "1.0                                        1\r\nOld\r\n1,2\r\n";
    const std::string oldLog(4000, 'l');  // most of one page, so an append can land part-way
    // Both files have to exist before Fill, which leaves no room to create them.
    ASSERT_EQ(ReplaceFile(table, oldTable), TFileResult::Ok);
    ASSERT_EQ(AppendLine(log, oldLog), TFileResult::Ok);
    fs.Fill();

    TFileFailure failure;
    // The new table is written to a temporary beside the old one, so running out of space there
    // does not touch the old bytes. The partial temporary must be gone afterwards.
    EXPECT_EQ(ReplaceFile(table, std::string(20000, 'n'), &failure), TFileResult::WriteFailed);
    EXPECT_EQ(failure.Step, TFileStep::Write);
    EXPECT_EQ(failure.Error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(table), oldTable);
    EXPECT_TRUE(TemporariesIn(fs.Path).empty());

    // With pages of 4096 bytes the log leaves 96 free in its last page, so a part of these 302
    // bytes can still be written before the space runs out. That part must be cut off again, back
    // to 4000 bytes.
    EXPECT_EQ(AppendLine(log, std::string(300, 'x') + "\r\n", &failure), TFileResult::WriteFailed);
    EXPECT_EQ(failure.Step, TFileStep::Write);
    EXPECT_EQ(SizeOf(log), static_cast<off_t>(oldLog.size()));
    EXPECT_EQ(ReadWholeFile(log), oldLog);
}

}  // namespace
