/*
 * Tests the task table of a run: loading and saving hourvane.tsk, the name rules, and the
 * operations that add, remove, move, sort and clear tasks. The tests share one TestRun, which the
 * fixture points at a fresh folder and empties before and after each test. MakeTable fills the
 * table directly and Rows reads it back as plain values, so a test can compare whole tables. Loads
 * and saves go through real files, with failures armed in the file layer or in the replaced
 * operator new below. Task numbers start at 1 and 0 means no current task, while array positions
 * start at 0.
 */
#include "ledger/task_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ledger/run.h"
#include "resources/module.h"
#include "shell/files/file_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

// A table allocation that fails on request: the one allocation of exactly this many bytes
// throws std::bad_alloc, as a full heap would. 0 = none.
namespace {
std::size_t FailAllocationOfSize = 0;
}

// The replacements below pair malloc with free themselves; g++ cannot see that through the
// replaced operators and warns at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replaces the allocation of the whole test program, the test library included, so without a
// request it has to behave like the ordinary one.
void* operator new(std::size_t size) {
    if (size != 0 && size == FailAllocationOfSize) {
        // Cleared before the throw, so that one request fails one allocation and the handling of
        // the error can allocate again.
        FailAllocationOfSize = 0;
        throw std::bad_alloc();
    }
    // new must return a usable pointer even for 0 bytes, while malloc(0) may return null; hence 1
    // byte.
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
// The compiler may call this sized form instead of the plain one. Both must end in free, because
// the memory came from malloc.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// The blanks between the count and the top row in the header line of a task file.
const std::string Blanks40(40, ' ');

// A literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the NUL that ends the literal, so it is left out. Passing the length keeps the NULs
    // inside, where a plain conversion would stop at the first.
    return std::string(literal, N - 1);
}

// The run these tests work on: a load fills its table, a save writes it.
TRun TestRun;
TTaskTable& TaskTable = TestRun.TaskTable;

// One task as plain values. The defaulted comparison and the output operator let the test library
// compare whole vectors of tasks and print those that differ.
struct TTaskRow {
    std::string Name;
    int16_t WorkType = 0;
    int32_t Minutes = 0;
    bool operator==(const TTaskRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TTaskRow& row) {
    return out << "{\"" << row.Name << "\", " << row.WorkType << ", " << row.Minutes << "}";
}

// A table as a load would leave it, with room for 20 more.
void MakeTable(const std::vector<TTaskRow>& rows, int currentTask = 0) {
    FreeTaskTable(TaskTable);
    // The three arrays get the same size, the capacity. AddTask needs the spare slots, as it uses
    // the one after the last task.
    const int capacity = static_cast<int>(rows.size()) + SpareTaskSlots;
    TaskTable.TaskCapacity = static_cast<int16_t>(capacity);
    TaskTable.Names.assign(capacity, TTaskName{});
    TaskTable.WorkType.assign(capacity, 0);
    TaskTable.TaskMinutes.assign(capacity, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Goes through SetTaskName, so control characters are dropped and names cut to 62 bytes,
        // as after a load.
        SetTaskName(TaskTable.Names[i], rows[i].Name);
        TaskTable.WorkType[i] = rows[i].WorkType;
        TaskTable.TaskMinutes[i] = rows[i].Minutes;
    }
    TaskTable.TaskCount = static_cast<int16_t>(rows.size());
    TaskTable.CurrentTask = static_cast<int16_t>(currentTask);
}

std::vector<TTaskRow> Rows() {
    std::vector<TTaskRow> rows;
    // Stops at TaskCount, so a slot that was prepared but not committed does not appear.
    for (int i = 0; i < TaskTable.TaskCount; ++i) {
        rows.push_back({TaskTable.Names[i].Text, TaskTable.WorkType[i], TaskTable.TaskMinutes[i]});
    }
    return rows;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const TTaskRow& row : Rows()) {
        names.push_back(row.Name);
    }
    return names;
}

// The rule that holds between operations: 0 <= CurrentTask <= TaskCount <= TaskCapacity.
// CurrentTask may equal TaskCount because it counts from 1.
void ExpectInvariant() {
    EXPECT_GE(TaskTable.CurrentTask, 0);
    EXPECT_LE(TaskTable.CurrentTask, TaskTable.TaskCount);
    EXPECT_LE(TaskTable.TaskCount, TaskTable.TaskCapacity);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Changes the first match only. A missing match has already failed the test above; the text is
    // then returned unchanged, because replace at npos would throw.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Gives each test an empty folder and an empty table. TestRun outlives the tests, so both SetUp
// and TearDown free its table.
class TaskTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetResourceModule(&ProgramModule());  // the texts of the outcomes
        TestRun.ProgramDirectory = Dir.Path() + "/";
        FreeTaskTable(TaskTable);
    }
    void TearDown() override {
        DisarmFileFailures();
        FreeTaskTable(TaskTable);
    }
    // Writes `bytes` as the task file (none for nullopt) and loads it.
    TLoadResult Load(const std::optional<std::string>& bytes) {
        // With nullopt the folder is left as it is. The load then finds no file, or the one a save
        // has just written, which is how the round trips are made.
        if (bytes) {
            Dir.Write("hourvane.tsk", *bytes);
        }
        // Emptied first, so a text found afterwards belongs to this load.
        Message.clear();
        return LoadTaskFile(TestRun, &Message);
    }

    TTempDir Dir;
    TFakeDosServices Dos;
    std::string Message;
};

// Blank line 1 under a filled line 2, an empty name, a work type beyond 16 bits, CR LF line
// ends and the Ctrl-Z that editors of other systems leave after the last line.
const std::string FixtureFile = "-3.1" + Blanks40 + "2\r\n" +
                                "                         Second line only\r\n"
                                "12,345\r\n"
                                "\r\n"
                                "7,-15\r\n"
                                "Alpha                    Beta\r\n"
                                "70000,2147483647\r\n"
                                "\x1A";

TEST_F(TaskTableTest, TheFixtureFileLoadsAndSavesBackByteForByte) {
    // In the header "-3.1" the minus sign means that logging is on, 3 is the number of tasks, and
    // the 2 after the blanks is the top row.
    ASSERT_EQ(Load(FixtureFile), TLoadResult::Loaded);
    EXPECT_EQ(TaskTable.TaskCount, 3);
    EXPECT_EQ(TaskTable.TaskCapacity, 23);
    EXPECT_EQ(TaskTable.LoggingEnabled, 1);
    EXPECT_EQ(TaskTable.ListTopIndex, 2);
    // The third work type is 70000 - 65536 = 4464, while 2147483647 fits the 32 bits of the
    // minutes unchanged.
    EXPECT_EQ(Rows(), (std::vector<TTaskRow>{{"                         Second line only", 12, 345},
                                             {"", 7, -15},
                                             {"Alpha                    Beta", 4464, 2147483647}}));
    const TFileOutcome saved = SaveTaskFile(TestRun);
    EXPECT_TRUE(saved.Written());
    EXPECT_EQ(saved.Message, nullptr);
    // The work type keeps its low 16 bits; the Ctrl-Z only marks the end of the text.
    std::string expected = Replaced(FixtureFile, "70000,", "4464,");
    // Takes off the Ctrl-Z, the last byte of the fixture, which a save does not write.
    expected.pop_back();
    EXPECT_EQ(Dir.Read("hourvane.tsk"), expected);
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(TaskTableTest, TheHeaderLineGivesCountLoggingAndTopRow) {
    struct TCase {
        const char* Name;
        std::optional<std::string> File;
        int Count;
        int Logging;
        int Top;
    };
    // The sign alone switches logging: "7.9" leaves it off. The .1 lets even an empty table carry
    // a sign, as -0.1. The top row is read after the first 40 characters: a shorter line gives 1,
    // and a line of exactly 40 gives 0. It keeps 16 bits, so 70000 becomes 4464. A comma ends the
    // number, so "3,9" is a count of 3.
    const TCase cases[] = {
        {"no task file", std::nullopt, 0, 0, 1},
        {"empty file", "", 0, 0, 1},
        {"count only, truncated", "7.9\r\n", 7, 0, 1},
        {"negative count is logging", "-5.1\r\n", 5, 1, 1},
        {"empty table with logging", "-0.1" + Blanks40 + "4\r\n", 0, 1, 4},
        {"40 characters and the line end", "2.0" + std::string(37, ' ') + "\r\n", 2, 0, 0},
        {"top row in 16 bits", "1.0" + Blanks40 + "70000\r\n", 1, 0, 4464},
        {"negative top row", "1.0" + Blanks40 + "-3\r\n", 1, 0, -3},
        {"no line end", "12.0" + Blanks40 + "9", 12, 0, 9},
        {"a blank header line", "   \t\r\nA\r\n1,2\r\n", 0, 0, 1},
        {"a header of blanks with a top row", Blanks40 + "  5\r\n", 0, 0, 5},
        {"exponent", "1.2e1" + Blanks40 + "1\r\n", 12, 0, 1},
        {"a decimal comma is no point", "3,9\r\n", 3, 0, 1},
        {"the most a file may announce", "-1003.1" + Blanks40 + "1000\r\n", 1003, 1, 1000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(Load(c.File), TLoadResult::Loaded);
        EXPECT_EQ(TaskTable.TaskCount, c.Count);
        // The room always includes 20 spare slots, so an empty or missing file still leaves a
        // table that tasks can be added to.
        EXPECT_EQ(TaskTable.TaskCapacity, c.Count + 20);
        EXPECT_EQ(TaskTable.LoggingEnabled, c.Logging);
        EXPECT_EQ(TaskTable.ListTopIndex, c.Top);
        EXPECT_EQ(TaskTable.CurrentTask, 0);
        EXPECT_EQ(TaskTable.Names.size(), static_cast<std::size_t>(c.Count + 20));
        // Removed so that no row can load the file of the row before.
        std::remove(Dir.File("hourvane.tsk").c_str());
    }
}

TEST_F(TaskTableTest, SavedHeadersReadBackAsTheyWereWritten) {
    struct TCase {
        const char* Name;
        int Count;
        int Logging;
        int Top;
        std::string Header;
    };
    const TCase cases[] = {
        {"empty, no logging, at the top", 0, 0, 1, "0.0" + Blanks40 + "1\r\n"},
        {"empty with logging", 0, 1, 6, "-0.1" + Blanks40 + "6\r\n"},
        {"twelve with logging", 12, 1, 3, "-12.1" + Blanks40 + "3\r\n"},
        {"twelve without", 12, 0, 12, "12.0" + Blanks40 + "12\r\n"},
        {"the most, with logging", 1003, 1, 998, "-1003.1" + Blanks40 + "998\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TTaskRow> rows;
        for (int k = 1; k <= c.Count; ++k) {
            // Different types and minutes for each task, so a mix-up between records would show in
            // the comparison of the rows.
            rows.push_back({"Task " + std::to_string(k), static_cast<int16_t>(k % 100), k * 7});
        }
        MakeTable(rows);
        TaskTable.LoggingEnabled = static_cast<uint8_t>(c.Logging);
        TaskTable.ListTopIndex = static_cast<int16_t>(c.Top);
        EXPECT_EQ(SaveTaskFile(TestRun).Message, nullptr);
        const std::string saved = Dir.Read("hourvane.tsk");
        // The header up to and including its line feed, so that the CR LF is compared too.
        EXPECT_EQ(saved.substr(0, saved.find('\n') + 1), c.Header);
        // Reads back the file that the save above has just written.
        ASSERT_EQ(Load(std::nullopt), TLoadResult::Loaded);
        EXPECT_EQ(TaskTable.LoggingEnabled, c.Logging);
        EXPECT_EQ(TaskTable.ListTopIndex, c.Top);
        EXPECT_EQ(Rows(), rows);
    }
}

TEST_F(TaskTableTest, DamagedFilesLoadWithoutHarm) {
    struct TCase {
        const char* Name;
        std::string File;
        std::vector<TTaskRow> Tasks;
    };
    const std::string n70(70, 'n');
    const std::string a61(61, 'a');
    // An announced task that the file lacks stays as an empty record, so the count holds. Work
    // types keep low bits, -4294967297 giving -1, but minutes stop at the limit, 99999999999
    // giving 2147483647. Names hold 62 bytes: after 61 letters a two-byte UTF-8 character would
    // end at 63 and is left out whole, while text that is not UTF-8 is cut at the byte. The rest
    // of a long name line is skipped, or its digits would be taken for the number line.
    const TCase cases[] = {
        {"fewer tasks than announced", "3.0\r\nOne\r\n1,2\r\n", {{"One", 1, 2}, {}, {}}},
        {"malformed number lines",
         "6.0\r\nA\r\nabc\r\nB\r\n5\r\nC\r\n5,x\r\nD\r\n  -7,  12 rest\r\nE\r\n+8 ,9\r\nF\r\n"
         "-,3\r\n",
         {{"A", 0, 0}, {"B", 5, 0}, {"C", 5, 0}, {"D", -7, 12}, {"E", 8, 0}, {"F", 0, 0}}},
        {"an empty number line stays in its line",
         "2.0\r\nA\r\n\r\nB\r\n3,4\r\n",
         {{"A", 0, 0}, {"B", 3, 4}}},
        {"numbers beyond 32 bits",
         "1.0\r\nBig\r\n-4294967297,99999999999\r\n",
         {{"Big", -1, 2147483647}}},
        {"a name of 62 characters",
         "1.0\r\n" + std::string(62, 'm') + "\r\n1,2\r\n",
         {{std::string(62, 'm'), 1, 2}}},
        {"a name line too long: its rest is dropped, the records after it stay",
         "2.0\r\n" + n70 + "\r\n3,45\r\nB\r\n6,7\r\n",
         {{std::string(62, 'n'), 3, 45}, {"B", 6, 7}}},
        {"digits in a long line's rest are no number line",
         "2.0\r\n" + std::string(63, 'x') + "9,8\r\n1,2\r\nB\r\n3,4\r\n",
         {{std::string(62, 'x'), 1, 2}, {"B", 3, 4}}},
        {"a name line of 63 characters",
         "1.0\r\n" + std::string(63, 'y') + "\r\n4,5\r\n",
         {{std::string(62, 'y'), 4, 5}}},
        {"a long UTF-8 name is cut before a character",
         "1.0\r\n" + a61 + "\xC3\xA9zz\r\n2,3\r\n",
         {{a61, 2, 3}}},
        {"a long name in another encoding is cut as bytes",
         "1.0\r\n" + a61 + "\xE9\xE8zz\r\n2,3\r\n",
         {{a61 + "\xE9", 2, 3}}},
        {"control characters dropped",
         Bytes("1.0\r\nA\tl\x01p\0h\ra\x7F\r\n1,1\r\n"),
         {{"Alpha", 1, 1}}},
        {"the last line without its line end", "1.0\r\nAbc", {{"Ab", 0, 0}}},
        {"a header line too long: its rest is the first name",
         "1.0" + std::string(37, ' ') + "9" + std::string(50, 'x') + "\r\n5,6\r\n",
         {{std::string(12, 'x'), 5, 6}}},
        {"nothing after a Ctrl-Z",
         "2.0\r\nA\r\n1,2\r\n\x1A"
         "B\r\n3,4\r\n",
         {{"A", 1, 2}, {}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(Load(c.File), TLoadResult::Loaded);
        EXPECT_EQ(Rows(), c.Tasks);
        // Whatever the file holds, the table must still obey the order of its counts, since the
        // other operations index by them.
        ExpectInvariant();
    }
}

TEST_F(TaskTableTest, AFileTheTableCannotHoldIsRefused) {
    struct TCase {
        const char* Name;
        std::string File;
        std::size_t FailAllocation;
        std::string Message;
    };
    const std::string tooMany = "Error: HOURVANE.TSK holds more than 1003 tasks";
    const std::string notATaskFile = "Error: HOURVANE.TSK is not a task file";
    // 1004 is the first count refused, with or without the sign for logging. The memory row asks
    // for 21 names, its 1 task plus 20 spare slots, so its size matches the allocation for Names.
    // A header that does not start with a number is refused as another kind of file, unlike a
    // blank one.
    const TCase cases[] = {
        {"1004 tasks", "1004.0" + Blanks40 + "1\r\n", 0, tooMany},
        {"1004 tasks with logging", "-1004.1" + Blanks40 + "1\r\n", 0, tooMany},
        {"an exponent", "1e9\r\n", 0, tooMany},
        {"beyond double", "-1e999\r\n", 0, tooMany},
        {"twenty digits", "99999999999999999999\r\n", 0, tooMany},
        {"no memory for the names", "1.0\r\nA\r\n1,1\r\n", 21 * sizeof(TTaskName),
         "Error: Not enough memory for the tasks of HOURVANE.TSK"},
        {"a word for the count", "many" + Blanks40 + "2\r\n1,1\r\n", 0, notATaskFile},
        {"random bytes",
         Bytes("\x7F"
               "ELF\x02\x01\x01\0\0\0\r\n\x93\x12"),
         0, notATaskFile},
        {"a sign alone", "-\r\n", 0, notATaskFile},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The table is filled beforehand, so the checks below show that a refused load empties it
        // and does not leave the earlier tasks.
        MakeTable({{"left from before", 1, 1}}, 1);
        // Armed only after MakeTable, which also allocates 21 names for its single task and would
        // use up the failure.
        FailAllocationOfSize = c.FailAllocation;
        EXPECT_EQ(Load(c.File), TLoadResult::Refused);
        FailAllocationOfSize = 0;
        EXPECT_EQ(Message, c.Message);
        EXPECT_EQ(TaskTable.TaskCount, 0);
        EXPECT_EQ(TaskTable.TaskCapacity, 0);
        EXPECT_EQ(TaskTable.CurrentTask, 0);
        EXPECT_TRUE(TaskTable.Names.empty());
        // A refused table has no capacity, so no task can be added to it.
        EXPECT_FALSE(AddTask(TaskTable));
        // The refused file itself must stay byte for byte as it was.
        EXPECT_EQ(Dir.Read("hourvane.tsk"), c.File);
    }
}

TEST_F(TaskTableTest, AnUnreadableTaskFileIsRefusedRatherThanTakenForEmpty) {
    // A folder under the file's name makes reading fail for root as well, which permission bits
    // would not. The failure differs from a missing file, which loads as an empty table.
    ASSERT_EQ(mkdir(Dir.File("hourvane.tsk").c_str(), 0755), 0);
    EXPECT_EQ(Load(std::nullopt), TLoadResult::Refused);
    EXPECT_EQ(Message, "Error: Can't read HOURVANE.TSK");
    EXPECT_EQ(TaskTable.TaskCapacity, 0);
}

TEST_F(TaskTableTest, ProgramDirectoryIsTheHeldFolderAsSpelled) {
    const std::string mixed = Dir.File("Ledger Data");
    std::string deep = mixed;
    // Each round adds 14 characters, so the path ends at 200 characters or a little more.
    while (deep.size() < 200) {
        deep += "/Nested Folder";
    }
    std::filesystem::create_directories(deep);
    // Differs from the first folder only in case. The two hold different tasks, so the first name
    // loaded tells which one was read.
    std::filesystem::create_directories(Dir.File("ledger data"));
    Dir.Write("Ledger Data/hourvane.tsk", "1.0\r\nMixed\r\n1,1\r\n");
    Dir.Write("ledger data/hourvane.tsk", "1.0\r\nlower\r\n2,2\r\n");
    // Dir.Write takes a path relative to the temporary folder, so its own path and the slash after
    // it are cut off.
    Dir.Write(deep.substr(Dir.Path().size() + 1) + "/hourvane.tsk", "1.0\r\nDeep\r\n3,3\r\n");

    struct TCase {
        std::string Current;
        std::string Expected;
        std::string FirstName;
    };
    // The root keeps its one slash and does not become "//". The other folders get a slash at the
    // end.
    const TCase cases[] = {
        {mixed, mixed + "/", "Mixed"},
        {deep, deep + "/", "Deep"},
        {"/", "/", ""},
    };
    // The run holds the folder the process is in, under the name it was given.
    const std::filesystem::path before = std::filesystem::current_path();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Current);
        std::filesystem::current_path(c.Current);
        ASSERT_TRUE(TestRun.HoldFolder(c.Current));
        std::filesystem::current_path(before);  // the held folder is read, not the current one
        ASSERT_EQ(Load(std::nullopt), TLoadResult::Loaded);
        // The folder is held until the load has read from it and is let go before the next row
        // holds another.
        ReleaseRunFolder();
        EXPECT_EQ(TestRun.ProgramDirectory, c.Expected);
        EXPECT_EQ(Names().empty() ? "" : Names().front(), c.FirstName);
    }
}

TEST_F(TaskTableTest, AFailedSaveShowsItsMessageAndKeepsTheOldFile) {
    struct TCase {
        const char* Name;
        TFileCall Call;
        int Nth;
        int Error;
        std::size_t ShortWriteFirst;
        const char* Box;
    };
    // In the part-way row the first write is cut short, so the rest needs a second write, and that
    // one fails with a full disk. The new file is then incomplete when the save gives up, and the
    // old one must still be there.
    const TCase cases[] = {
        {"cannot create", TFileCall::Open, 1, EACCES, 0,
         "Error: Can't open HOURVANE.TSK for output"},
        {"write error", TFileCall::Write, 1, EIO, 0,
         "Error: Couldn't write to HOURVANE.TSK correctly"},
        {"fails part-way", TFileCall::Write, 2, ENOSPC, 60,
         "Error: Couldn't write to HOURVANE.TSK correctly"},
        {"fsync", TFileCall::Fsync, 1, EIO, 0, "Error: Couldn't write to HOURVANE.TSK correctly"},
        {"rename", TFileCall::Rename, 1, EIO, 0, "Error: Couldn't write to HOURVANE.TSK correctly"},
        {"close", TFileCall::Close, 1, EIO, 0, "Error: Couldn't write to HOURVANE.TSK correctly"},
    };
    // Fifty tasks make the file longer than the 60 given for the short write, so there is a rest
    // to write.
    std::vector<TTaskRow> rows;
    for (int k = 1; k <= 50; ++k) {
        rows.push_back({"Task " + std::to_string(k), 1, k});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("hourvane.tsk", FixtureFile);
        MakeTable(rows, 3);
        ArmFileFailure(c.Call, c.Nth, c.Error);
        if (c.ShortWriteFirst > 0) {
            // Both are armed together here: the short write acts on write 1 and the failure on
            // write 2.
            ArmShortWrite(1, c.ShortWriteFirst);
        }
        const TFileOutcome saved = SaveTaskFile(TestRun);
        DisarmFileFailures();
        EXPECT_FALSE(saved.Written());
        ASSERT_NE(saved.Message, nullptr);
        EXPECT_STREQ(saved.Message, c.Box);
        EXPECT_EQ(saved.Caption, nullptr);  // the application's name
        EXPECT_EQ(Dir.Read("hourvane.tsk"), FixtureFile);
        EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
    }
}

TEST_F(TaskTableTest, ASaveOnAFullFileSystemKeepsTheOldFile) {
    const std::string small = Dir.File("small");
    // Mounting needs rights that an ordinary user lacks, so the test is skipped there and not
    // failed.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    }
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    if (mount("hourvane-test", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              "size=64k,mode=0700") != 0) {
        GTEST_SKIP() << "mount -t tmpfs: " << std::strerror(errno);
    }
    // The destructor unmounts on each way out, including the early return of a failed ASSERT, and
    // before the fixture removes its folder. MNT_DETACH does it even if something is still in use.
    struct TUnmount {
        std::string Path;
        ~TUnmount() { umount2(Path.c_str(), MNT_DETACH); }
    } unmount{small};

    TestRun.ProgramDirectory = small + "/";
    ASSERT_EQ(Load(std::nullopt), TLoadResult::Loaded);
    // The old file has to be written before the filler takes the remaining room.
    Dir.Write("small/hourvane.tsk", FixtureFile);
    const int filler = open((small + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    // Writes blocks until the file system has no more room, when write returns -1 and the loop
    // ends.
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);

    // A record takes up to 36 bytes, so 300 of them come to about 10 KB, far more than any rest of
    // a 4096-byte page.
    std::vector<TTaskRow> rows;
    for (int k = 1; k <= 300; ++k) {
        rows.push_back({"A task with a long name " + std::to_string(k), 1, k});
    }
    MakeTable(rows);
    const TFileOutcome saved = SaveTaskFile(TestRun);
    ASSERT_NE(saved.Message, nullptr);
    EXPECT_STREQ(saved.Message, "Error: Couldn't write to HOURVANE.TSK correctly");
    EXPECT_EQ(Dir.Read("small/hourvane.tsk"), FixtureFile);
    EXPECT_TRUE(TemporariesIn(small).empty());
}

TEST_F(TaskTableTest, ASavedTableIsExactlyTheFileFormat) {
    MakeTable({{"Alpha                    Beta", 3, 125}, {"Mail", -2, -30}});
    TaskTable.ListTopIndex = 2;
    EXPECT_TRUE(SaveTaskFile(TestRun).Written());
    // A record is a name line and a line with type and minutes. The name goes out with its inner
    // filling, and no blanks are added after a short one.
    EXPECT_EQ(
        Dir.Read("hourvane.tsk"),
        "2.0" + Blanks40 + "2\r\nAlpha                    Beta\r\n3,125\r\nMail\r\n-2,-30\r\n");
}

TEST_F(TaskTableTest, ANameEditedInPlaceCannotBreakTheFile) {
    MakeTable({{"First", 1, 10}, {"Second", 2, 20}});
    // Writes into the record directly, past the filtering of SetTaskName. A line end inside a name
    // would otherwise shift each record after it, and the Ctrl-Z would end the file for a reader.
    std::strcpy(TaskTable.Names[0].Text, "Fi\r\nrst\x1A");
    // The save must stop at the field's own size, and 62 bytes of the name come back.
    std::memset(TaskTable.Names[1].Text, 'S', TaskNameSize);  // no terminator left
    EXPECT_TRUE(SaveTaskFile(TestRun).Written());
    ASSERT_EQ(Load(std::nullopt), TLoadResult::Loaded);
    EXPECT_EQ(Rows(), (std::vector<TTaskRow>{{"First", 1, 10}, {std::string(62, 'S'), 2, 20}}));
}

TEST_F(TaskTableTest, SetTaskNameStoresOnlyWhatTheFileCanCarry) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Stored;
    };
    std::string e40;
    for (int i = 0; i < 40; ++i) {
        e40 += "\xC3\xA9";
    }
    // e40 has 80 bytes. Cut to 62 it holds 31 whole characters, but with a letter in front only 30
    // more fit, 61 bytes in all, as the next would end at 63. The four-byte character after 59
    // letters would also end at 63. Bytes that are not UTF-8 are cut at 62.
    const TCase cases[] = {
        {"plain", "Budget", "Budget"},
        {"control characters", "Bud\r\nget\x1A\t\x01", "Budget"},
        {"long ASCII", std::string(70, 'x'), std::string(62, 'x')},
        {"UTF-8 at the limit", e40, e40.substr(0, 62)},
        {"UTF-8 across the limit", "a" + e40, "a" + e40.substr(0, 60)},
        {"four bytes across the limit", std::string(59, 'b') + "\xF0\x9F\x95\x90",
         std::string(59, 'b')},
        {"not UTF-8", std::string(70, '\xE9'), std::string(62, '\xE9')},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name;
        // Filled with letters first, so that a missing terminator would show as z's after the
        // name.
        std::memset(name.Text, 'z', sizeof name.Text);
        SetTaskName(name, c.Text);
        EXPECT_EQ(std::string(name.Text), c.Stored);
    }
}

TEST_F(TaskTableTest, DisplayNameJoinsTheTwoLines) {
    struct TCase {
        const char* Name;
        std::string Record;
        std::string Display;
    };
    const TCase cases[] = {
        {"two lines", "Alpha" + std::string(20, ' ') + "Beta", "Alpha - Beta"},
        {"exactly 25 characters", "Alpha" + std::string(20, ' '), "Alpha" + std::string(20, ' ')},
        {"line 1 only", "Mail", "Mail"},
        {"empty", "", ""},
        {"blank line 1", std::string(25, ' ') + "Beta", "  - Beta"},
        {"full line 1", std::string(25, 'L') + "2", std::string(25, 'L') + " - 2"},
        {"inner blanks kept", "A B  " + std::string(20, ' ') + "C", "A B - C"},
        {"UTF-8 across the border",
         std::string(24, 'a') + "\xC3\xA9"
                                "b",
         std::string(24, 'a') + " - \xC3\xA9"
                                "b"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name;
        SetTaskName(name, c.Record);
        EXPECT_EQ(DisplayName(name), c.Display);
    }
}

TEST_F(TaskTableTest, SwapTasksKeepsTheCurrentTaskCurrent) {
    MakeTable({{"A", 1, 10}, {"B", 2, 20}, {"C", 3, 30}}, 1);
    TaskTable.ListTopIndex = 2;
    // Positions count from 0 and CurrentTask from 1. Task 1 is at position 0 and moves to position
    // 2, so it becomes task 3. The next swap takes it from position 2 to position 1, task 2.
    SwapTasks(TaskTable, 0, 2);
    EXPECT_EQ(Rows(), (std::vector<TTaskRow>{{"C", 3, 30}, {"B", 2, 20}, {"A", 1, 10}}));
    EXPECT_EQ(TaskTable.CurrentTask, 3);
    SwapTasks(TaskTable, 1, 2);
    EXPECT_EQ(TaskTable.CurrentTask, 2);
    SwapTasks(TaskTable, 0, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(TaskTable.CurrentTask, 2);
    EXPECT_EQ(TaskTable.ListTopIndex, 2);
}

TEST_F(TaskTableTest, TheSortsFollowTheirExchangeLoop) {
    struct TCase {
        const char* Name;
        void (*Sort)(TTaskTable&);
        std::vector<TTaskRow> Tasks;
        int Current;
        std::vector<std::string> Order;
        int CurrentAfter;
    };
    // Equal keys do not keep their first order, and the expected lists fix what happens. By
    // minutes, B goes before A, then D changes places with A, which leaves A behind C although
    // both have 5. In the second work type case C and A change places around B. The current task
    // follows its record, so A goes from 1 to 4, and 0 stays 0.
    const TCase cases[] = {
        {"minutes: equal keys as the loop leaves them",
         SortTasksByMinutes,
         {{"A", 0, 5}, {"B", 0, 9}, {"C", 0, 5}, {"D", 0, 9}},
         1,
         {"B", "D", "C", "A"},
         4},
        {"minutes: signed",
         SortTasksByMinutes,
         {{"A", 0, -5}, {"B", 0, 0}, {"C", 0, 7}},
         0,
         {"C", "B", "A"},
         0},
        {"work type: ascending",
         SortTasksByWorkType,
         {{"A", 3, 0}, {"B", 1, 0}, {"C", 2, 0}, {"D", -1, 0}},
         2,
         {"D", "B", "C", "A"},
         2},
        {"work type: equal keys moved by an exchange",
         SortTasksByWorkType,
         {{"A", 2, 0}, {"B", 2, 0}, {"C", 1, 0}},
         1,
         {"C", "B", "A"},
         3},
        {"name: lower case before upper case",
         SortTasksByName,
         {{"beta", 0, 0}, {"Alpha", 0, 0}, {"alpha", 0, 0}, {"Beta", 0, 0}},
         4,
         {"alpha", "Alpha", "beta", "Beta"},
         4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeTable(c.Tasks, c.Current);
        TaskTable.ListTopIndex = 3;
        c.Sort(TaskTable);
        EXPECT_EQ(Names(), c.Order);
        EXPECT_EQ(TaskTable.CurrentTask, c.CurrentAfter);
        // The order is new, so the list goes back to its first row.
        EXPECT_EQ(TaskTable.ListTopIndex, 1);
    }
    for (auto sort : {SortTasksByMinutes, SortTasksByWorkType, SortTasksByName}) {
        MakeTable({{"Only", 1, 1}}, 1);
        TaskTable.ListTopIndex = 7;
        sort(TaskTable);
        EXPECT_EQ(TaskTable.ListTopIndex, 7);  // fewer than two tasks: nothing at all
    }
}

TEST_F(TaskTableTest, AddTaskPreparesTheNextSlotUntilTheRoomIsGone) {
    ASSERT_EQ(Load(std::nullopt), TLoadResult::Loaded);
    ASSERT_EQ(TaskTable.TaskCapacity, 20);
    // Leaves old values in the first free slot, so the checks below show that AddTask clears it.
    SetTaskName(TaskTable.Names[0], "scratch");
    TaskTable.WorkType[0] = 9;
    TaskTable.TaskMinutes[0] = 99;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(AddTask(TaskTable));
        EXPECT_STREQ(NewTaskName(TaskTable).Text, "");
        EXPECT_EQ(NewTaskWorkType(TaskTable), 0);
        // TaskCount used as a position is the slot after the last task, the one AddTask has
        // prepared.
        EXPECT_EQ(TaskTable.TaskMinutes[TaskTable.TaskCount], 0);
        EXPECT_EQ(TaskTable.TaskCount, k - 1);  // not yet a task
        SetTaskName(NewTaskName(TaskTable), "Task " + std::to_string(k));
        NewTaskWorkType(TaskTable) = static_cast<int16_t>(k);
        // Only this makes the prepared slot a task: it raises the count and moves the top row to
        // the position of the new task.
        CommitNewTask(TaskTable);
        EXPECT_EQ(TaskTable.TaskCount, k);
        EXPECT_EQ(TaskTable.ListTopIndex, k - 1);
    }
    EXPECT_FALSE(AddTask(TaskTable));  // the 21st
    EXPECT_EQ(TaskTable.TaskCount, 20);
    EXPECT_EQ(Rows().back(), (TTaskRow{"Task 20", 20, 0}));

    MakeTable({{"A", 1, 1}});
    TaskTable.ListTopIndex = 1;
    ASSERT_TRUE(AddTask(TaskTable));
    SetTaskName(NewTaskName(TaskTable), "Cancelled");  // the editor ended without OK: no commit
    // The text written to the slot stays behind, but outside the count, so neither the list nor a
    // save takes it in.
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
    EXPECT_EQ(TaskTable.ListTopIndex, 1);
}

// A caller's mistake with the table stops the program with a sentence, in every build, rather
// than writing to a scratch slot or quietly doing nothing.
TEST_F(TaskTableTest, MisuseOfTheTableStopsWithASentence) {
    // In this style the child process starts the test program anew instead of going on from a bare
    // fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MakeTable({{"A", 1, 1}, {"B", 2, 2}});
    // MakeTable leaves 20 spare slots, so the arrays and the capacity are cut to the two tasks to
    // get a full table.
    TaskTable.Names.resize(2);
    TaskTable.WorkType.resize(2);
    TaskTable.TaskMinutes.resize(2);
    TaskTable.TaskCapacity = 2;
    EXPECT_FALSE(AddTask(TaskTable));
    EXPECT_DEATH(SetTaskName(NewTaskName(TaskTable), "x"), "no slot was prepared");
    EXPECT_DEATH(NewTaskWorkType(TaskTable) = 3, "no slot was prepared");
    EXPECT_DEATH(CommitNewTask(TaskTable), "CommitNewTask on a full table");
    // The expected text is a regular expression, so the brackets need a backslash, doubled in the
    // literal. RemoveTask takes a task number, where 3 is one too many; SwapTasks takes positions,
    // where 2 already is.
    EXPECT_DEATH(RemoveTask(TaskTable, 3), "RemoveTask\\(3\\): no such task among 2");
    EXPECT_DEATH(SwapTasks(TaskTable, 0, 2), "a position outside the table of 2 tasks");
    // The failing calls ran in child processes, so the table here is unchanged.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
}

TEST(ClockServices, NoneInstalledStopsWithASentence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Keeps what was installed so that it can be put back. EXPECT_DEATH does not leave the test
    // when it fails, so the restoring line is still reached.
    TDosServices* installed = SetDosServices(nullptr);
    EXPECT_DEATH(DosServices(), "no clock services are installed");
    SetDosServices(installed);
}

TEST_F(TaskTableTest, RemoveTaskClosesTheGap) {
    const std::vector<TTaskRow> five = {
        {"1", 1, 0}, {"2", 2, -1}, {"3", 3, 0}, {"4", 4, 0}, {"5", 5, -5}};
    struct TCase {
        const char* Name;
        int Current;
        int Remove;
        std::vector<std::string> Left;
        int CurrentAfter;
    };
    // Removing a task before the current one lowers its number: with 4 current, taking out 2 gives
    // 3. A later task changes nothing, and removing the current one leaves none, 0.
    const TCase cases[] = {
        {"second to last", 0, 4, {"1", "2", "3", "5"}, 0},
        {"before the current task", 4, 2, {"1", "3", "4", "5"}, 3},
        {"after the current task", 2, 3, {"1", "2", "4", "5"}, 2},
        {"the first", 5, 1, {"2", "3", "4", "5"}, 4},
        {"the last", 2, 5, {"1", "2", "3", "4"}, 2},
        {"the current task itself", 5, 5, {"1", "2", "3", "4"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeTable(five, c.Current);
        TaskTable.ListTopIndex = 2;
        RemoveTask(TaskTable, c.Remove);
        EXPECT_EQ(Names(), c.Left);
        EXPECT_EQ(TaskTable.TaskCount, 4);
        EXPECT_EQ(TaskTable.CurrentTask, c.CurrentAfter);
        EXPECT_EQ(TaskTable.ListTopIndex, 2);
        ExpectInvariant();
    }
    // The table above compares names only, so this checks one whole record after it has moved up a
    // slot.
    MakeTable(five);
    RemoveTask(TaskTable, 4);
    EXPECT_EQ(Rows().back(), (TTaskRow{"5", 5, -5}));  // type and minutes move with the name
}

TEST_F(TaskTableTest, EraseAllTasksKeepsOnlyTheCurrentTask) {
    std::vector<TTaskRow> eight;
    for (int k = 1; k <= 8; ++k) {
        eight.push_back({"Task " + std::to_string(k), static_cast<int16_t>(k), k * 10});
    }
    MakeTable(eight, 5);
    TaskTable.ListTopIndex = 4;
    // The result tells whether a current task was there to keep. It becomes task 1 with its name
    // and type, but its minutes go to 0.
    EXPECT_TRUE(EraseAllTasks(TaskTable));
    EXPECT_EQ(Rows(), (std::vector<TTaskRow>{{"Task 5", 5, 0}}));
    EXPECT_EQ(TaskTable.CurrentTask, 1);
    EXPECT_EQ(TaskTable.ListTopIndex, 1);
    // The room stays at 8 + 20 slots; only the count shrinks.
    EXPECT_EQ(TaskTable.TaskCapacity, 28);

    // Without a current task nothing is kept, the result is false, and the top row still goes back
    // to 1.
    MakeTable(eight, 0);
    TaskTable.ListTopIndex = 4;
    EXPECT_FALSE(EraseAllTasks(TaskTable));
    EXPECT_EQ(TaskTable.TaskCount, 0);
    EXPECT_EQ(TaskTable.ListTopIndex, 1);
    ExpectInvariant();
}

TEST_F(TaskTableTest, ZeroAllMinutesClearsEveryTask) {
    MakeTable({{"A", 1, 10}, {"B", 2, -20}, {"C", 3, 0}}, 2);
    ZeroAllMinutes(TaskTable);
    // Negative minutes are cleared as well, while names, work types and the current task stay.
    EXPECT_EQ(Rows(), (std::vector<TTaskRow>{{"A", 1, 0}, {"B", 2, 0}, {"C", 3, 0}}));
    EXPECT_EQ(TaskTable.CurrentTask, 2);
}

}  // namespace
