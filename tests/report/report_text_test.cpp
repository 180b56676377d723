/*
 * Checks the report text line by line, and the name handling it shares with the list and the log.
 * A task table goes through MakeTable into BuildReportLines, and the lines that come back are
 * compared with stored fixtures or with text worked out in the test. In the cases that index into
 * the report, six heading lines come first, then one line per task in table order, then the totals
 * and the summary by type. Extreme minutes, types and names test the widths, and the last tests
 * cover the bytes of a name record and the counting of characters.
 */
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ledger/activity_log.h"
#include "ledger/run.h"
#include "tests/report/report_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();

// Date and Time are references, so each row must name a stamp that outlives the vector; a
// temporary would be gone before the loop reads it.
struct TFixtureCase {
    const char* Name;
    std::vector<TTaskRow> Tasks;
    const TDateStamp& Date;
    const TTimeStamp& Time;
    const char* Fixture;
};

TEST(ReportText, GivesTheLinesOfEachFixture) {
    // The first two rows share one fixture, because tasks without positive minutes must leave the
    // report as if there were none. In the large row 6000000 minutes print as 100000:00, nine
    // characters for an eight-column field. In the summed row type 7 gets 45 + 100 = 145 minutes
    // and type 3 only its 20.
    const std::vector<TFixtureCase> cases = {
        {"no tasks: fifteen lines, a total of 0:00 and still 100.000",
         {},
         Date1997,
         Time1997,
         "empty"},
        {"no task with positive minutes",
         {{"Idle", 1, 0}, {"Corrected", 2, -45}},
         Date1997,
         Time1997,
         "empty"},
        {"6,000,000 minutes push the hours one column wider than the header",
         {{"Archive", 5, 6000000}, {"Filing", 5, 125}},
         Date1997,
         Time1997,
         "large_hours"},
        {"three types with equal time at 33.333 each, type 0 among them",
         {{"Alpha", 7, 20}, {"Beta", 0, 20}, {"Gamma", 3, 20}},
         Date1997,
         Time1997,
         "equal_thirds"},
        {"types summed in ascending order, negative and zero minutes left out",
         {{"A", 7, 45}, {"B", 3, -30}, {"C", 3, 20}, {"D", 7, 100}, {"E", 9, 0}},
         Date1997,
         Time1997,
         "summed_types"},
        {"two-line, UTF-8, Windows-1252 and over-long names in aligned columns", NamesTasks(),
         Date2026, Time2026, "names"},
        {"CJK, combining and accented names padded by display width, their lines joined as shown",
         WideNamesTasks(), Date2026, Time2026, "wide_names"},
        {"work types outside 0..99 are listed and totalled but not summarised",
         {{"Imported", 150, 30}, {"Legacy", -4, 15}, {"Normal", 2, 45}},
         Date1997,
         Time1997,
         "odd_work_types"},
    };
    for (const TFixtureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> expected = FixtureLines(c.Fixture);
        const std::vector<std::string> lines = BuildReportLines(MakeTable(c.Tasks), c.Date, c.Time);
        // Must stop the test on a mismatch, since the loop below uses one index for both vectors.
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
        }
    }
}

// Pins the fixture itself, which the comparison above takes as given. Six heading lines and nine
// fixed closing lines make 15 when no task or type adds its own.
TEST(ReportText, TheEmptyReportHasFifteenLines) {
    EXPECT_EQ(FixtureLines("empty").size(), 15u);
}

TEST(ReportText, TaskLinesFollowTheTableOrder) {
    // The minutes 5, 500, 50 and the names are both out of order, so a sort by either, up or down,
    // would show.
    const std::vector<std::string> lines = BuildReportLines(
        MakeTable({{"Small", 1, 5}, {"Large", 1, 500}, {"Middle", 1, 50}}), Date1997, Time1997);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[6].substr(0, 6), "Small ");
    EXPECT_EQ(lines[7].substr(0, 6), "Large ");
    EXPECT_EQ(lines[8].substr(0, 6), "Middle");
}

// Sums of 32-bit minutes leave 32 bits: the total and the summary must still be right.
TEST(ReportText, TotalsBeyondThirtyTwoBitsStayExact) {
    const std::vector<std::string> lines = BuildReportLines(
        MakeTable({{"One", 1, Max32}, {"Two", 2, Max32}, {"Three", 3, Max32}}), Date1997, Time1997);
    // 3 x 2147483647 = 6442450941 minutes = 107374182 hours and 21 minutes.
    const std::vector<std::string> expectedTail = {
        std::string(64, ' ') + "--------", std::string(60, ' ') + "107374182:21",
        std::string(64, ' ') + "========", "",
        "Type   Time   Percent",           "---- -------- -------",
        "  1  35791394:07  33.333",        "  2  35791394:07  33.333",
        "  3  35791394:07  33.333",        "     -------- -------",
        "     107374182:21 100.000",       "     ======== =======",
    };
    // Six heading lines, three task lines, then the tail, which has one summary line for each of
    // the three types.
    ASSERT_EQ(lines.size(), 6 + 3 + expectedTail.size());
    // The name fills 60 columns, the type ends in column 63, and after a blank the time has eight.
    // 35791394:07 needs eleven, so it runs over to the right and is not cut.
    EXPECT_EQ(lines[6], "One" + std::string(57, ' ') + "  1 35791394:07");
    // The total stays right-aligned with its rule: 60 blanks and 12 characters end at column 72,
    // as do 64 blanks and 8 dashes.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end()), expectedTail);
}

// Whatever a task file holds, a line fits the buffer its readers size for it, and the
// ordinary extremes stay within 79 bytes.
TEST(ReportText, NoLineIsLongerThanItsBuffer) {
    // Combining marks take bytes and no column: line 1 of twelve of them and its fill, line 2
    // of nineteen. Their blanks to line 1's 25 columns and to the name's 60 come on top.
    const std::string mark = "\xCC\x81";
    std::string markName;
    for (int i = 0; i < 12 + 19; ++i) {
        markName += (i == 12 ? " " : "") + mark;
    }
    const std::vector<std::string> widest =
        BuildReportLines(MakeTable({{markName, std::numeric_limits<int16_t>::min(), Max32},
                                    {std::string(63, 'x'), 99, Max32}}),
                         Date1997, Time1997);
    for (const std::string& line : widest) {
        EXPECT_LE(line.size(), MaxReportLineBytes) << line;
    }
    EXPECT_EQ(markName.size(), 63u);
    // The fill blank is taken off the name because the 25 already count it. That gives 62 + 25 +
    // 35 + 19 = 141 bytes for a name that shows no column of its own.
    EXPECT_EQ(widest[6].size(),
              (markName.size() - 1) + 25 + 35 + std::string(" -32768 35791394:07").size());

    // A 63-byte name pushes the rest to the right: 63 + 3 for the type + 12 for the blank and the
    // time = 78 bytes.
    const std::vector<std::string> ordinary = BuildReportLines(
        MakeTable({{std::string(63, 'x'), 99, Max32}}), Date1997, MakeTime(23, 59, 59));
    for (const std::string& line : ordinary) {
        EXPECT_LE(line.size(), 79u) << line;
    }
}

// A name record holds at most 63 bytes before its terminator. The list, the report and the
// log read the same bytes of it, also from a record whose terminator was overwritten in place.
TEST(NameRecord, TheListTheReportAndTheLogReadTheSameBytes) {
    const std::string line1(TaskLine1Width, 'a');
    const std::string record = line1 + std::string(TaskNameSize - 1 - TaskLine1Width, 'b');
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // The second row is one byte longer, so its c lands on the terminator. The expected texts are
    // the same for both rows, which means the c may appear nowhere.
    const TCase cases[] = {
        {"63 bytes and the terminator", record},
        {"the terminator overwritten", record + "c"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TTempDir dir;
        TRun run;
        // A reference, not a copy: LogTaskChange reads the name from the run, so the bytes must be
        // changed there.
        TTaskTable& TaskTable = run.TaskTable;
        run.ProgramDirectory = dir.Path() + "/";
        run.RunCredit.TakeReading(Date1997, Time1997);
        TaskTable = MakeTable({{"", 1, 60}});
        // Has to follow the assignment above, which replaces the whole table. It copies no
        // terminator: 63 bytes leave the last one as MakeTable set it, 64 overwrite it.
        std::memcpy(TaskTable.Names[0].Text, c.Bytes.data(), c.Bytes.size());

        EXPECT_EQ(NameText(TaskTable.Names[0]), record);
        EXPECT_EQ(DisplayName(TaskTable.Names[0]), line1 + " - " + record.substr(TaskLine1Width));
        const std::vector<std::string> lines =
            BuildReportLines(TaskTable, run.RunCredit.Date(), run.RunCredit.Time());
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(lines[6], record + "  1     1:00");
        // Task numbers start at 1, so this logs Names[0], stamped with the reading taken above.
        ASSERT_TRUE(LogTaskChange(run, 1).Written());
        EXPECT_EQ(dir.Read("hourvane.log"), "05.11.1997 14:07:33 " + record + "\r\n");
    }
}

struct TCountCase {
    const char* Name;
    std::string Text;
    std::size_t Characters;
};

// Valid UTF-8 counts one for each encoded character: the two-byte row has 13 bytes and 11
// characters, the next 3 + 4 bytes and 2. Text that is not valid UTF-8 counts its bytes, so a lead
// byte without its continuation gives 3 + 1 = 4.
TEST(CharacterCount, CountsUtf8CharactersAndOtherTextByBytes) {
    const std::vector<TCountCase> cases = {
        {"empty", "", 0},
        {"ASCII", "Budget", 6},
        {"two-byte letters", "Caf\xC3\xA9 M\xC3\xBCller", 11},
        {"three and four bytes", "\xE2\x80\x93\xF0\x9F\x95\x90", 2},
        {"Windows-1252", "Caf\xE9 cr\xE8me", 10},
        {"a cut UTF-8 sequence is no UTF-8", "Caf\xC3", 4},
    };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CharacterCount(c.Text), c.Characters);
    }
}

}  // namespace
