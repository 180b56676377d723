/*
 * Exercises replacing, appending to, reading, truncating and locking files, each test in its own
 * temporary folder. Failures are injected by arming: ArmFileFailure makes the nth call of one kind
 * fail with a given errno, and ArmShortWrite cuts one write short. A test arms first, runs the
 * operation, then compares the result code, the reported step and the bytes left on disk. An armed
 * failure is state outside the test object, so table-driven tests disarm after each case and the
 * fixture disarms at the end. The last test fills a real tmpfs instead of injecting errors, and
 * skips itself where it cannot mount one.
 */
#include "shell/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The mask 07777 drops the file type bits and keeps permissions, set-id and sticky bits. stat
// follows links, so a link reports its target's mode. A failed stat is recorded as a test failure
// and yields 0 from the zeroed struct; ASSERT cannot be used here because it needs a void
// function.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

off_t SizeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_size;
}

// Sets the process-wide umask for one scope. umask() returns the old mask while setting the new
// one, so a single call does both, and the destructor puts it back even when an ASSERT returns
// early.
class TUmask {
  public:
    explicit TUmask(mode_t mask) : Previous(umask(mask)) {}
    ~TUmask() { umask(Previous); }

  private:
    mode_t Previous;
};

class FileStoreTest : public ::testing::Test {
  protected:
    // A failed ASSERT leaves the test body at once, possibly with a failure still armed; disarming
    // here keeps it from firing in the next test.
    void TearDown() override { DisarmFileFailures(); }
    TTempDir Dir;
};

TEST_F(FileStoreTest, ReplaceFileCreatesANewFileWithTheUmaskMode) {
    // With umask 027 a file requested as 0666 ends up 0640, the mode checked below.
    TUmask mask(027);
    TFileFailure failure;
    // The explicit length 5 keeps the embedded NUL; without it the string would stop after "a".
    ASSERT_EQ(ReplaceFile(Dir.File("new.txt"), std::string("a\0b\r\n", 5), &failure),
              TFileResult::Ok);
    EXPECT_EQ(failure.Step, TFileStep::None);
    EXPECT_EQ(Dir.Read("new.txt"), std::string("a\0b\r\n", 5));
    EXPECT_EQ(ModeOf(Dir.File("new.txt")), 0640u);
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(FileStoreTest, ReplaceFileKeepsThePermissionBitsOfTheOldFile) {
    Dir.Write("data.txt", "old contents\r\n");
    // 0604 differs from the 0644 that a common umask of 022 gives a new file, so the check below
    // shows the mode came from the old file.
    ASSERT_EQ(chmod(Dir.File("data.txt").c_str(), 0604), 0);
    ASSERT_EQ(ReplaceFile(Dir.File("data.txt"), "new"), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("data.txt"), "new");
    EXPECT_EQ(ModeOf(Dir.File("data.txt")), 0604u);
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(FileStoreTest, ReplaceFileReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
    // One link layout per row. A relative destination is resolved from the folder holding the
    // link, not from the working directory, which is why the subfolder row needs "../".
    struct TCase {
        const char* Name;
        const char* Link;         // in the temporary folder
        const char* Destination;  // what the link holds; "@" stands for the folder's path
        const char* Target;       // the file that must receive the contents
        bool TargetExists;
    };
    const TCase cases[] = {
        {"absolute", "abs.tsk", "@/real/abs.tsk", "real/abs.tsk", true},
        {"relative", "rel.tsk", "real/rel.tsk", "real/rel.tsk", true},
        {"relative from a subfolder", "real/up.tsk", "../other/up.tsk", "other/up.tsk", true},
        {"chain of two", "chain.tsk", "real/middle.tsk", "other/end.tsk", true},
        {"dangling", "dangling.tsk", "real/created.tsk", "real/created.tsk", false},
    };
    ASSERT_EQ(mkdir(Dir.File("real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Dir.File("other").c_str(), 0755), 0);
    // Second hop of the chain row: chain.tsk leads to real/middle.tsk, whose "../other/end.tsk" is
    // resolved from real and ends at other/end.tsk.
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
        // readlink adds no terminating NUL, so the buffer is zeroed and one byte is held back from
        // the size passed.
        char held[4096] = {};
        ASSERT_GT(readlink(Dir.File(c.Link).c_str(), held, sizeof held - 1), 0);
        EXPECT_EQ(std::string(held), destination);
        // The temporary could be left beside the link or beside the target, so all three folders
        // are searched; the empty name is the top folder.
        for (const char* folder : {"", "real", "other"}) {
            EXPECT_TRUE(TemporariesIn(Dir.File(folder)).empty()) << folder;
        }
    }
}

TEST_F(FileStoreTest, AFailedReplaceKeepsTheOldFileAndRemovesTheTemporary) {
    // Each row names the call that fails and the state expected afterwards. Nth tells apart calls
    // of one kind within a single replace: open 1 makes the temporary and open 2 the folder, fsync
    // 1 flushes the file and fsync 2 the folder. Up to and including the rename a failure must
    // leave the old bytes; after it the new bytes are already in place, and the result is
    // CloseFailed rather than WriteFailed.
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
    const TCase cases[] = {
        {"temporary not created", TFileCall::Open, 1, EACCES, 0, TFileResult::OpenFailed,
         TFileStep::Create, false},
        {"first write", TFileCall::Write, 1, EIO, 0, TFileResult::WriteFailed, TFileStep::Write,
         false},
        {"write part-way", TFileCall::Write, 2, ENOSPC, 7, TFileResult::WriteFailed,
         TFileStep::Write, false},
        {"fsync", TFileCall::Fsync, 1, EIO, 0, TFileResult::WriteFailed, TFileStep::Sync, false},
        {"close", TFileCall::Close, 1, EIO, 0, TFileResult::CloseFailed, TFileStep::Close, false},
        {"rename", TFileCall::Rename, 1, EXDEV, 0, TFileResult::WriteFailed, TFileStep::Rename,
         false},
        {"folder not opened after the rename", TFileCall::Open, 2, EMFILE, 0,
         TFileResult::CloseFailed, TFileStep::SyncFolder, true},
        {"folder fsync after the rename", TFileCall::Fsync, 2, EIO, 0, TFileResult::CloseFailed,
         TFileStep::SyncFolder, true},
    };
    const std::string oldBytes = "12.0                                        3\r\nold\r\n";
    // Long enough that the part-way row has work left: its first write takes 7 of the 5000 bytes,
    // so a second write is needed and that one gets ENOSPC.
    const std::string newBytes(5000, 'n');
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Restores the old bytes for each row, since the rows that fail after the rename leave the
        // new ones behind.
        Dir.Write("hourvane.tsk", oldBytes);
        ArmFileFailure(c.Call, c.Nth, c.Error);
        if (c.ShortWriteFirst > 0) {
            ArmShortWrite(1, c.ShortWriteFirst);
        }
        TFileFailure failure;
        EXPECT_EQ(ReplaceFile(Dir.File("hourvane.tsk"), newBytes, &failure), c.Result);
        DisarmFileFailures();
        EXPECT_EQ(failure.Step, c.Step);
        EXPECT_EQ(failure.Error, c.Error);
        EXPECT_EQ(Dir.Read("hourvane.tsk"), c.NewInPlace ? newBytes : oldBytes);
        EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    }
}

TEST_F(FileStoreTest, ReplaceFileGoesOnAfterInterruptedAndShortWrites) {
    const std::string bytes(10000, 'x');
    // The first write is interrupted and must be retried; the second takes only 3 bytes, so 9997
    // remain to be written from offset 3. Restarting from the beginning or stopping early would
    // change the bytes compared below.
    ArmFileFailure(TFileCall::Write, 1, EINTR);
    ArmShortWrite(2, 3);
    ASSERT_EQ(ReplaceFile(Dir.File("data.txt"), bytes), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("data.txt"), bytes);
}

TEST_F(FileStoreTest, TheSeamCountsCallsFromWhenItWasArmed) {
    // Each replace makes one rename, so the second replace is the one that fails. The third
    // succeeds without disarming because the failure is spent.
    ArmFileFailure(TFileCall::Rename, 2, EIO);
    EXPECT_EQ(ReplaceFile(Dir.File("a.txt"), "first"), TFileResult::Ok);
    EXPECT_EQ(ReplaceFile(Dir.File("a.txt"), "second"), TFileResult::WriteFailed);
    EXPECT_EQ(ReplaceFile(Dir.File("a.txt"), "third"), TFileResult::Ok);  // fired once
    EXPECT_EQ(Dir.Read("a.txt"), "third");
}

TEST_F(FileStoreTest, ReplaceFileInAMissingFolderCannotOpen) {
    // The parent folder is not created on the way; a missing one is reported as OpenFailed.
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
    // Permission bits do not stop root from writing, so the expected answer for the 0444 file
    // depends on who runs the test.
    const bool root = geteuid() == 0;  // root may write any file
    // A link is judged by what it leads to, so a dangling one counts as missing and may be
    // replaced. The pipe and /dev/null are refused for not being regular files, even where they
    // are writable. "file.txt/inside" is refused because its parent is a file, so nothing could be
    // created there.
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
        // Names starting with a slash are used as they stand; the others are taken inside the
        // temporary folder.
        EXPECT_EQ(MayReplace(c.Name[0] == '/' ? c.Name : Dir.File(c.Name)), c.May);
    }
}

TEST_F(FileStoreTest, AppendLineAddsWholeLinesAndCreatesTheFile) {
    TUmask mask(022);
    ASSERT_EQ(AppendLine(Dir.File("hourvane.log"), "first\r\n"), TFileResult::Ok);
    ASSERT_EQ(AppendLine(Dir.File("hourvane.log"), "second\r\n"), TFileResult::Ok);
    EXPECT_EQ(Dir.Read("hourvane.log"), "first\r\nsecond\r\n");
    EXPECT_EQ(ModeOf(Dir.File("hourvane.log")), 0644u);
}

TEST_F(FileStoreTest, AFailedAppendLeavesNoPartOfTheLine) {
    // An append is one write or nothing. Where a replace carries on after a short write, here 9 of
    // the line's 28 bytes count as WriteFailed and are taken back out. Only an interrupted write
    // is tried again. After a close error the line is already in the log, so a caller that repeats
    // the append on CloseFailed would add it twice.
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
    // With no log there beforehand, a failed open must not leave an empty file behind.
    ArmFileFailure(TFileCall::Open, 1, EACCES);
    EXPECT_EQ(AppendLine(Dir.File("new.log"), line), TFileResult::OpenFailed);
    EXPECT_FALSE(Dir.Exists("new.log"));
}

TEST_F(FileStoreTest, ReadWholeFileGivesEveryByteOrNothing) {
    std::string large(300000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        // Steps of 7 modulo 256 run through all byte values in every 256 bytes, NUL included, so
        // text handling or a misplaced block would show up in the comparison.
        large[i] = static_cast<char>(i * 7 % 256);
    }
    Dir.Write("large.bin", large);
    Dir.Write("empty.txt", "");
    EXPECT_EQ(ReadWholeFile(Dir.File("large.bin")), large);
    // An empty file gives an empty string, while a missing one gives nullopt; callers can tell the
    // two apart. A folder also gives nullopt although FileExists reports it as present.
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
    // Each arming is used up by the next truncate, so the close failure can be armed without
    // disarming first.
    ArmFileFailure(TFileCall::Open, 1, EACCES);
    EXPECT_EQ(TruncateFile(Dir.File("other.log")), TFileResult::OpenFailed);
    ArmFileFailure(TFileCall::Close, 1, EIO);
    EXPECT_EQ(TruncateFile(Dir.File("hourvane.log")), TFileResult::CloseFailed);
}

TEST_F(FileStoreTest, ADirectoryLockRefusesASecondHolderUntilReleased) {
    TDirectoryLock first;
    TDirectoryLock second;
    ASSERT_EQ(first.Acquire(Dir.Path()), TLockResult::Acquired);
    // The refusal is between two objects in one process, so the lock must belong to the holder
    // object. A POSIX fcntl record lock belongs to the process and would let the second one in.
    EXPECT_EQ(second.Acquire(Dir.Path()), TLockResult::HeldElsewhere);
    first.Release();
    EXPECT_EQ(second.Acquire(Dir.Path()), TLockResult::Acquired);
    {
        TDirectoryLock scoped;
        // second still holds the folder at this point and has to let go before scoped can take it.
        // scoped is never released by hand; its destructor does that at the closing brace.
        second.Release();
        EXPECT_EQ(scoped.Acquire(Dir.Path()), TLockResult::Acquired);
    }
    EXPECT_EQ(first.Acquire(Dir.Path()),
              TLockResult::Acquired);  // the scoped holder let go when it ended
    // A folder that cannot be locked at all is told apart from one that somebody else holds.
    EXPECT_EQ(second.Acquire(Dir.File("missing")), TLockResult::Unavailable);
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(FileStoreTest, RemoveStaleTemporariesRemovesOnlyLeftoverTemporaryFiles) {
    // A leftover is a regular file whose name is ".hourvane." followed by at least one character.
    // The names in the next loop each miss that: no prefix, nothing after the last dot, no second
    // dot, or the prefix not at the start.
    for (const char* name : {".hourvane.a1B2c3", ".hourvane.zzzzzz"}) {
        Dir.Write(name, "left by a killed run");
    }
    for (const char* name : {"hourvane.tsk", ".hourvane.", ".hourvanex", "x.hourvane.abc"}) {
        Dir.Write(name, "kept");
    }
    // These two have matching names but are a folder and a link, so they must survive the cleanup.
    ASSERT_EQ(mkdir(Dir.File(".hourvane.folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("hourvane.tsk", Dir.File(".hourvane.link").c_str()), 0);
    RemoveStaleTemporaries(Dir.Path());
    std::vector<std::string> left = TemporariesIn(Dir.Path());
    // Directory order is unspecified, so the names are sorted before comparing. TemporariesIn goes
    // by the prefix alone, which is why it still lists the bare ".hourvane.", the folder and the
    // link.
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
    // Each step runs only if the one before it succeeded. The first that fails leaves its
    // explanation in Reason and Mounted false, which the test turns into a skip.
    explicit TSmallTmpfs(std::string path) : Path(std::move(path)) {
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
    // The object is local to the test body, so it unmounts before the fixture's temporary folder
    // goes away. MNT_DETACH takes the mount out of the tree even if something in it is still in
    // use.
    ~TSmallTmpfs() {
        if (Mounted) {
            umount2(Path.c_str(), MNT_DETACH);
        }
    }
    bool Mounted = false;
    std::string Reason;
    std::string Path;

    // Writes a filler file until the file system refuses more.
    void Fill() const {
        // ASSERT_GE returns only from Fill, not from the calling test, and needs Fill to return
        // void.
        const int fd = open((Path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        // Whole blocks take most of the room, and single bytes then use up what is left. Both
        // loops end when write returns -1 because no space remains.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        std::string byte = "f";
        while (write(fd, byte.data(), 1) > 0) {
        }
        close(fd);
    }
};

TEST_F(FileStoreTest, OnAFullFileSystemReplaceAndAppendFailAndKeepTheOldBytes) {
    TSmallTmpfs fs(Dir.File("small"));
    if (!fs.Mounted) {
        GTEST_SKIP() << fs.Reason;
    }
    const std::string table = fs.Path + "/hourvane.tsk";
    const std::string log = fs.Path + "/hourvane.log";
    const std::string oldTable = "1.0                                        1\r\nOld\r\n1,2\r\n";
    // With 4 KiB pages the log's only page has 96 bytes free, which the filler cannot claim
    // because the page already belongs to the log.
    const std::string oldLog(4000, 'l');  // most of one page, so an append can land part-way
    ASSERT_EQ(ReplaceFile(table, oldTable), TFileResult::Ok);
    ASSERT_EQ(AppendLine(log, oldLog), TFileResult::Ok);
    fs.Fill();

    TFileFailure failure;
    // Creating the temporary needs no data page, so the replace gets past Create and fails in
    // Write with the table untouched.
    EXPECT_EQ(ReplaceFile(table, std::string(20000, 'n'), &failure), TFileResult::WriteFailed);
    EXPECT_EQ(failure.Step, TFileStep::Write);
    EXPECT_EQ(failure.Error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(table), oldTable);
    EXPECT_TRUE(TemporariesIn(fs.Path).empty());

    // The line is 302 bytes: with 4 KiB pages 96 fit in the log's own page and the rest need a new
    // one that is not there. The size must return to 4000, so the part that landed has to be cut
    // off again.
    EXPECT_EQ(AppendLine(log, std::string(300, 'x') + "\r\n", &failure), TFileResult::WriteFailed);
    EXPECT_EQ(failure.Step, TFileStep::Write);
    EXPECT_EQ(SizeOf(log), static_cast<off_t>(oldLog.size()));
    EXPECT_EQ(ReadWholeFile(log), oldLog);
}

}  // namespace
