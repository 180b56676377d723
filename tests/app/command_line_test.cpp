// The start's request from the command line, and the data folder a launcher's start uses.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Every field is compared for every row, so a row that leaves out the last members asserts their
// defaults: a plain run must still report Status as its command and an empty task name.
struct TRequestCase {
    const char* Name;
    std::vector<const char*> Arguments;  // after the program's name
    TStartRequest Request;
    bool DataFolder = false;
    TWindowlessCommand Command = TWindowlessCommand::Status;
    std::string TaskName = "";
};

// A value is consumed with the option before it: after "-qwindowtitle" the word "--status" is a
// title and the request stays Run, just as "--list" after "--switch" is a task's name. The
// misspelt "--stauts" raises no complaint behind "--help", which ends the reading, nor behind
// "--", which makes it a plain word.
TEST(ReadCommandLine, KnowsItsOptionsAndQtsAndIgnoresWordsThatAreNoOption) {
    const TRequestCase cases[] = {
        {"none", {}, TStartRequest::Run},
        {"words", {"hourvane.tsk", "-"}, TStartRequest::Run},
        {"words after --", {"--", "--stauts"}, TStartRequest::Run},
        {"Qt's own with their values",
         {"-style", "Windows", "-platform", "xcb", "--reverse", "-qwindowtitle", "--status"},
         TStartRequest::Run},
        {"Qt's own with an equals sign",
         {"-style=Fusion", "-qmljsdebugger=port:1"},
         TStartRequest::Run},
        {"help", {"--help"}, TStartRequest::Help},
        {"version", {"--version"}, TStartRequest::Version},
        {"data folder", {"--data-folder", "--terminal"}, TStartRequest::Run, true},
        {"help after others",
         {"--data-folder", "-style", "Fusion", "--help"},
         TStartRequest::Help,
         true},
        {"the first of help and version", {"--version", "--help"}, TStartRequest::Version},
        {"help ends the reading", {"--help", "--stauts"}, TStartRequest::Help},
        {"status", {"--status"}, TStartRequest::Windowless},
        {"status as JSON in the data folder",
         {"--status=json", "--data-folder"},
         TStartRequest::Windowless,
         true,
         TWindowlessCommand::StatusJson},
        {"list", {"--list"}, TStartRequest::Windowless, false, TWindowlessCommand::List},
        {"switch",
         {"--switch", "Mail - Inbox"},
         TStartRequest::Windowless,
         false,
         TWindowlessCommand::Switch,
         "Mail - Inbox"},
        {"switch to a name like an option",
         {"--switch", "--list"},
         TStartRequest::Windowless,
         false,
         TWindowlessCommand::Switch,
         "--list"},
        {"switch with an equals sign",
         {"--switch=a=b"},
         TStartRequest::Windowless,
         false,
         TWindowlessCommand::Switch,
         "a=b"},
        {"shut down",
         {"--shut-down"},
         TStartRequest::Windowless,
         false,
         TWindowlessCommand::ShutDown},
        {"report", {"--report"}, TStartRequest::Windowless, false, TWindowlessCommand::Report},
    };
    for (const TRequestCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The array starts with the program's name, as main's does, but has no closing null
        // pointer, so the count alone tells ReadCommandLine where to stop.
        std::vector<const char*> argv{"hourvane"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        const TCommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.Request, c.Request);
        EXPECT_EQ(line.DataFolder, c.DataFolder);
        EXPECT_EQ(line.Command, c.Command);
        EXPECT_EQ(line.TaskName, c.TaskName);
        EXPECT_EQ(line.Complaint, "");
    }
}

// Complaint is only the middle of the message. For "-x" the full text is "hourvane: unknown option
// '-x' (see hourvane --help)".
struct TMisuseCase {
    std::vector<const char*> Arguments;
    const char* Complaint;
};

// Order matters: "-x" is refused although "--help" follows it, because it is read first. A known
// option with a value it cannot take is refused too, as "-reverse=yes" is, and two windowless
// commands clash even when both are "--switch".
TEST(ReadCommandLine, RefusesWhatNeitherItNorQtKnowsInOneLineNamingItAndHelp) {
    const TMisuseCase cases[] = {
        {{"--stauts"}, "unknown option '--stauts'"},
        {{"-x", "--help"}, "unknown option '-x'"},
        {{"--data-folder=/tmp"}, "unknown option '--data-folder=/tmp'"},
        {{"-reverse=yes"}, "unknown option '-reverse=yes'"},
        {{"--status=xml"}, "option '--status' does not take the value 'xml'"},
        {{"--list=all"}, "option '--list' does not take the value 'all'"},
        {{"--list", "--status"}, "'--list' and '--status' cannot be given together"},
        {{"--switch", "A", "--switch=B"}, "'--switch' and '--switch' cannot be given together"},
        {{"--switch"}, "option '--switch' needs the name of a task"},
    };
    for (const TMisuseCase& c : cases) {
        SCOPED_TRACE(c.Complaint);
        std::vector<const char*> argv{"hourvane"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        const TCommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.Request, TStartRequest::Misused);
        EXPECT_EQ(line.Complaint,
                  "hourvane: " + std::string(c.Complaint) + " (see hourvane --help)");
    }
}

// Looks for fragments only, so the wording and order of the help may change freely; a new option
// is covered once its fragment joins this list.
TEST(HelpText, NamesTheVersionAndEveryOption) {
    const std::string text = HelpText("Hourvane 1.43");
    for (const char* part : {"Hourvane 1.43", "--data-folder", "--help", "--version",
                             "XDG_DATA_HOME", "hourvane(1)", "--status", "--status=json", "--list",
                             "--switch NAME", "--shut-down", "--report", "Exit status"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(text.back(), '\n');
}

// A null pointer stands for an unset variable, as getenv reports it, and is a different case from
// an empty string.
struct TFolderCase {
    const char* Name;
    const char* XdgDataHome;
    const char* Home;
    const char* Folder;
};

// XDG_DATA_HOME counts only as an absolute path; unset, empty and relative values fall back to
// .local/share under the home folder. Slashes at the end must not double the separator:
// "/data/me//" gives "/data/me/hourvane", and "/" gives "/hourvane".
TEST(DataFolderPath, FollowsXdgDataHomeOrTheHomeFolder) {
    const TFolderCase cases[] = {
        {"XDG_DATA_HOME", "/data/me", "/home/me", "/data/me/hourvane"},
        {"with trailing slashes", "/data/me//", "/home/me", "/data/me/hourvane"},
        {"unset", nullptr, "/home/me", "/home/me/.local/share/hourvane"},
        {"empty", "", "/home/me/", "/home/me/.local/share/hourvane"},
        {"relative, which the standard rules out", "data", "/home/me",
         "/home/me/.local/share/hourvane"},
        {"the root", "/", "/home/me", "/hourvane"},
        {"home is the root", nullptr, "/", "/.local/share/hourvane"},
    };
    for (const TFolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DataFolderPath(c.XdgDataHome, c.Home), c.Folder);
    }
}

// Entering a folder changes the process's current folder and PWD; both come back afterwards.
class EnterDataFolderTest : public ::testing::Test {
  protected:
    EnterDataFolderTest() {
        // Given a null buffer, getcwd allocates the path itself, so it is copied and then freed.
        char* cwd = getcwd(nullptr, 0);
        Saved = cwd;
        std::free(cwd);
        // Copied because a later setenv may invalidate what getenv points to. An empty SavedPwd
        // records that PWD was unset, so the destructor removes it instead of setting it to an
        // empty text.
        if (const char* pwd = std::getenv("PWD")) {
            SavedPwd = pwd;
        }
    }
    // The body runs before the members are destroyed, so the process has already left the
    // temporary folder when Dir goes.
    ~EnterDataFolderTest() override {
        EXPECT_EQ(chdir(Saved.c_str()), 0);
        if (SavedPwd) {
            setenv("PWD", SavedPwd->c_str(), 1);
        } else {
            unsetenv("PWD");
        }
    }
    // getcwd returns a path with symbolic links resolved, so comparing it with Dir's paths holds
    // only while those are resolved as well.
    static std::string Cwd() {
        char* cwd = getcwd(nullptr, 0);
        std::string path = cwd;
        std::free(cwd);
        return path;
    }
    TTempDir Dir;
    std::string Saved;
    std::optional<std::string> SavedPwd;
};

TEST_F(EnterDataFolderTest, CreatesTheMissingFoldersPrivateAndWorksInThem) {
    const std::string folder = Dir.File(".local/share/hourvane");
    EXPECT_EQ(EnterDataFolder(folder), "");
    EXPECT_EQ(Cwd(), folder);
    // chdir leaves the environment alone, so PWD matches only if EnterDataFolder sets it as well.
    EXPECT_STREQ(std::getenv("PWD"), folder.c_str());
    // Each level is checked, not just the last, since the parents are created by the same call and
    // must be as private.
    for (const std::string& made : {Dir.File(".local"), Dir.File(".local/share"), folder}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        // The mask leaves only the permission bits, as st_mode also carries the file type.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(EnterDataFolderTest, KeepsAFolderThatExistsAndItsFiles) {
    Dir.Write("hourvane.tsk", "0.0\r\n");
    // 0755 differs from the 0700 that a newly made folder gets, so a call that reset the mode of
    // an existing folder would show here.
    ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
    EXPECT_EQ(EnterDataFolder(Dir.Path()), "");
    EXPECT_EQ(Cwd(), Dir.Path());
    EXPECT_EQ(Dir.Read("hourvane.tsk"), "0.0\r\n");
    struct stat info {};
    ASSERT_EQ(stat(Dir.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// The message names the whole folder asked for, even where the file "share" above it is what
// stopped the call. The reason is the C library's English text for ENOTDIR.
TEST_F(EnterDataFolderTest, SaysWhichFolderFailedAndWhyAndStaysWhereItWas) {
    Dir.Write("share", "a file where a folder should be");
    const struct {
        const char* Name;
        std::string Folder;
        const char* Reason;
    } cases[] = {
        {"a file on the way", Dir.File("share/hourvane"), "Not a directory"},
        {"a file in its place", Dir.File("share"), "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EnterDataFolder(c.Folder), c.Folder + ": " + c.Reason);
        // A failed call must not leave the process partway down the path, where relative file
        // names would lead elsewhere.
        EXPECT_EQ(Cwd(), Saved);
    }
    // The file in the way must survive: it is neither replaced by a folder nor emptied.
    EXPECT_EQ(Dir.Read("share"), "a file where a folder should be");
}

}  // namespace
