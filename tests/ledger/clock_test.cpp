/*
 * Tests the calendar arithmetic, the clock texts, reading and setting the clock, the current
 * directory, the stamp file and the zone offsets. Day numbers are compared with a second calendar
 * written here, so an error would have to occur in both to pass unseen. Clock tests put a fake or
 * a read-only service behind the functions and look at the order and number of calls. Stamp tests
 * save and load hourvane.prv in a temporary folder. Several tests change state of the whole
 * process, such as the installed services, PWD or the current folder, and put it back before they
 * end.
 */
#include "ledger/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/run.h"
#include "ledger/task_table.h"
#include "resources/module.h"
#include "shell/files/file_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// An independent calendar: days since 1 January 1970 of a proleptic Gregorian date and back
// (the era-based algorithms of H. Hinnant's "chrono-compatible low-level date algorithms").
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February are counted with the year before, so a leap day is the last day of its
    // counted year and no later month has to allow for it.
    y -= m <= 2;
    // Integer division rounds toward zero, so negative years are shifted to get the floor: year -1
    // gives (-1 - 399) / 400 = -1, and yoe below becomes 399 instead of a negative number.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and the last term moves the zero to 1970. For 1 January 1970
    // the counted year is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, going through the same era, year of era and day of year. The date
// must fit the int arguments of MakeDate.
TDateStamp CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365, or the last days of an era would count into
    // a later year. Day 0 has doe 135080: (135080 - 92 + 3 - 0) / 365 = 369, the yoe that
    // DaysFromCivil had for it.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    return MakeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

// 1 January 1970 was a Thursday; WeekdayNames starts with Saturday.
const char* ReferenceWeekday(int64_t daysSince1970) {
    static const char* const fromSaturday[7] = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                                                "Wednesday", "Thursday", "Friday"};
    // Day 0 gives index 5, Thursday. The second % 7 is for days before 1970, where the first may
    // be negative: day -6 gives -1, then 6, Friday.
    return fromSaturday[((daysSince1970 + 5) % 7 + 7) % 7];
}

std::string Show(const TDateStamp& d) {
    // to_string turns the narrow Month and Day into int first; streamed as they are, 8-bit fields
    // would print as characters.
    return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

TEST(DayNumber, MatchesAnIndependentCalendarFrom1900To2099) {
    const int64_t first = DaysFromCivil(1900, 1, 1);
    const int64_t last = DaysFromCivil(2099, 12, 31);
    // 200 years of 365 days are 73000, plus 49 leap days from 1904 to 2096; 1900 has none. This
    // checks the reference calendar before anything is measured against it.
    ASSERT_EQ(last - first + 1, 73049);
    // DayNumber counts from a day of its own. The distance is taken once, on the first day, and
    // must then hold for each later day, so a skipped or doubled day shows at once.
    const int64_t offset = DayNumber(CivilFromDays(first)) - first;
    for (int64_t z = first; z <= last; ++z) {
        const TDateStamp date = CivilFromDays(z);
        const int32_t number = DayNumber(date);
        ASSERT_EQ(number - offset, z) << Show(date);
        ASSERT_STREQ(WeekdayName(number), ReferenceWeekday(z)) << Show(date);
        // A day number divided by 7 leaves the index into WeekdayNames directly, because the names
        // start with Saturday and a Saturday's number is a multiple of 7.
        ASSERT_STREQ(WeekdayName(number), WeekdayNames[number % 7]) << Show(date);
    }
}

TEST(DayNumber, LandmarksOfTheCalendar) {
    const int32_t newYear2000 = DayNumber(MakeDate(2000, 1, 1));
    EXPECT_EQ(newYear2000 % 7, 0);
    EXPECT_STREQ(WeekdayName(newYear2000), "Saturday");
    EXPECT_EQ(DayNumber(MakeDate(1999, 12, 31)), newYear2000 - 1);
    EXPECT_STREQ(WeekdayName(newYear2000 - 1), "Friday");

    const int32_t feb28 = DayNumber(MakeDate(2000, 2, 28));
    EXPECT_EQ(DayNumber(MakeDate(2000, 2, 29)), feb28 + 1);
    EXPECT_EQ(DayNumber(MakeDate(2000, 3, 1)), feb28 + 2);
    // 1900 is divisible by 100 but not by 400, so 1 March follows 28 February directly, unlike in
    // 2000 above.
    EXPECT_EQ(DayNumber(MakeDate(1900, 3, 1)), DayNumber(MakeDate(1900, 2, 28)) + 1);

    EXPECT_STREQ(WeekdayName(DayNumber(MakeDate(1997, 11, 5))), "Wednesday");
}

TEST(DayNumber, DatesBeforeTheYearOneStillNameAWeekday) {
    // Negative day numbers: the weekday cycle goes on without a seam and never indexes
    // outside the seven names.
    TDateStamp date = MakeDate(-200, 3, 1);
    const int32_t start = DayNumber(date);
    ASSERT_LT(start, 0);
    std::string previous = WeekdayName(start);
    // The days stay within one March, so the expected number is simply start + day - 1 and does
    // not rest on month lengths.
    for (int day = 2; day <= 28; ++day) {
        date.Day = static_cast<uint8_t>(day);
        const int32_t number = DayNumber(date);
        ASSERT_EQ(number, start + day - 1);
        // Finds yesterday's name in the table, with 7 meaning not found. Today must be the next
        // entry, wrapping from Friday at 6 to Saturday at 0. The check needs no remainder of a
        // negative number, which is what is being tested.
        int index = 0;
        while (index < 7 && previous != WeekdayNames[index]) {
            ++index;
        }
        ASSERT_LT(index, 7) << previous;
        EXPECT_STREQ(WeekdayName(number), WeekdayNames[(index + 1) % 7]) << "day " << day;
        previous = WeekdayName(number);
    }
}

TEST(ClockTexts, TimesAndDatesAsShown) {
    struct TRow {
        const char* Name;
        std::function<std::string()> Text;
        const char* Expected;
    };
    // Hour 0 shows as 12 with A and hour 12 as 12 with P; later hours lose 12, so 13:30 is "
    // 1:30:00P". The hour is filled with a blank to two places and minutes and seconds with a
    // zero, while the fields of a date are not filled.
    const TRow rows[] = {
        {"just after midnight", [] { return TimeText(MakeTime(0, 5, 9)); }, "12:05:09A"},
        {"one in the morning", [] { return TimeText(MakeTime(1, 0, 0)); }, " 1:00:00A"},
        {"morning below ten", [] { return TimeText(MakeTime(9, 5, 7)); }, " 9:05:07A"},
        {"last second before noon", [] { return TimeText(MakeTime(11, 59, 59)); }, "11:59:59A"},
        {"noon", [] { return TimeText(MakeTime(12, 0, 0)); }, "12:00:00P"},
        {"afternoon", [] { return TimeText(MakeTime(13, 30, 0)); }, " 1:30:00P"},
        {"last second of the day", [] { return TimeText(MakeTime(23, 59, 59)); }, "11:59:59P"},
        {"hundredths not shown", [] { return TimeText(MakeTime(14, 7, 33, 99)); }, " 2:07:33P"},
        {"date month first", [] { return DateText(MakeDate(1997, 11, 5)); }, "11/5/1997"},
        {"new year 2000", [] { return DateText(MakeDate(2000, 1, 1)); }, "1/1/2000"},
        {"two-digit fields", [] { return DateText(MakeDate(2099, 12, 31)); }, "12/31/2099"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string text = row.Text();
        // Strictly less, which leaves one place for a terminating NUL within ClockTextSize.
        EXPECT_LT(text.size(), ClockTextSize);
        EXPECT_EQ(text, row.Expected);
    }
}

// No text is shared: one made later leaves one made earlier as it was.
TEST(ClockTexts, EachCallGivesATextOfItsOwn) {
    const std::string time = TimeText(MakeTime(13, 30, 0));
    const std::string date = DateText(MakeDate(1997, 11, 5));
    EXPECT_EQ(date, "11/5/1997");
    EXPECT_EQ(time, " 1:30:00P");
}

TEST(ClockTexts, OutOfRangeFieldsStayInsideTheBuffer) {
    // A malformed stamp file can put any 8-bit value into a field that is shown.
    EXPECT_EQ(TimeText(MakeTime(255, 255, 255)), "243:255:255P");
    EXPECT_EQ(DateText(MakeDate(-32768, 255, 255)), "255/255/-32768");
}

// ReadClock reads date, time, date; midnight can pass after any of these reads.
TEST(ReadClock, MidnightDuringTheReadingGivesTheNewDayWithItsTime) {
    const TDateStamp oldDay = MakeDate(1999, 12, 31);
    const TDateStamp newDay = MakeDate(2000, 1, 1);
    const TTimeStamp beforeMidnight = MakeTime(23, 59, 59, 98);
    const TTimeStamp afterMidnight = MakeTime(0, 0, 0, 3);
    // The kind of each queued read, date, time, date, for three rounds. ReadClock starts a new
    // round when the two dates of a round differ, so nine entries are more than the two rounds
    // needed here.
    const char kinds[] = {'D', 'T', 'D', 'D', 'T', 'D', 'D', 'T', 'D'};

    // With midnight after read 1 or 2 the first round has 31 December and then 1 January, and a
    // second round is read: 4 date reads. With 0 or 3 both dates agree and 2 reads are enough. The
    // value 3 gives the old day with 23:59:59.98, which was true when it was read.
    for (int passesAfter = 0; passesAfter <= 3; ++passesAfter) {
        SCOPED_TRACE("midnight after read " + std::to_string(passesAfter));
        TFakeDosServices clock;
        clock.Date = newDay;
        clock.Time = afterMidnight;
        for (int read = 1; read <= 9; ++read) {
            const bool old = read <= passesAfter;
            if (kinds[read - 1] == 'D') {
                clock.QueuedDates.push_back(old ? oldDay : newDay);
            } else {
                clock.QueuedTimes.push_back(old ? beforeMidnight : afterMidnight);
            }
        }
        // The references below point into this run, so it has to outlive the checks.
        TRun run;
        ReadClock(run.RunCredit);
        const TDateStamp& NowDate = run.RunCredit.Date();
        const TTimeStamp& NowTime = run.RunCredit.Time();
        if (passesAfter == 3) {
            EXPECT_EQ(NowDate, oldDay);
            EXPECT_EQ(NowTime, beforeMidnight);
            EXPECT_EQ(clock.DateReads, 2);
        } else {
            EXPECT_EQ(NowDate, newDay);
            EXPECT_EQ(NowTime, afterMidnight);
            EXPECT_EQ(clock.DateReads, passesAfter == 0 ? 2 : 4);
        }
    }
}

TEST(SetSystemClock, SetsOneOClockThenTheDateThenTheTime) {
    TFakeDosServices clock;
    // Two seconds before midnight is the awkward start: if the date were set first, midnight could
    // pass before the time was set and move the new date on by a day. Going to one o'clock first
    // keeps midnight away from both steps.
    clock.Set(1997, 11, 4, 23, 59, 58);
    const TDateStamp date = MakeDate(1997, 11, 5);
    const TTimeStamp time = MakeTime(14, 7, 33, 42);
    ASSERT_TRUE(SetSystemClock(date, time));

    ASSERT_EQ(clock.SetCalls.size(), 3u);
    EXPECT_FALSE(clock.SetCalls[0].IsDate);
    EXPECT_EQ(clock.SetCalls[0].Time, MakeTime(1, 0, 0, 0));
    EXPECT_TRUE(clock.SetCalls[1].IsDate);
    EXPECT_EQ(clock.SetCalls[1].Date, date);
    EXPECT_FALSE(clock.SetCalls[2].IsDate);
    EXPECT_EQ(clock.SetCalls[2].Time, time);
    EXPECT_EQ(clock.Date, date);
    EXPECT_EQ(clock.Time, time);
}

TEST(SetSystemClock, StopsAtTheFirstRefusedStep) {
    for (int refused = 1; refused <= 3; ++refused) {
        SCOPED_TRACE("step " + std::to_string(refused) + " refused");
        TFakeDosServices clock;
        // The refused call is recorded as well, so refusing step 2 leaves two entries, the last
        // not accepted. The moment used is a real one, 29 February 2024, so the refusal can come
        // only from the services.
        clock.RefuseFromCall = refused;
        EXPECT_FALSE(SetSystemClock(MakeDate(2024, 2, 29), MakeTime(8, 30, 0)));
        ASSERT_EQ(clock.SetCalls.size(), static_cast<size_t>(refused));
        EXPECT_FALSE(clock.SetCalls.back().Accepted);
    }
}

TEST(SetSystemClock, RefusesAMomentThatDoesNotExistBeforeSettingAnything) {
    struct TRow {
        const char* Name;
        TDateStamp Date;
        TTimeStamp Time;
        bool Accepted;
    };
    // The rows stand on both sides of each limit: 23:59:59.99 is taken, while hour 24, minute 60,
    // second 60 and hundredths 100 are not. February has 29 days in 2000, divisible by 400, but
    // not in 1900 or 2100.
    const TRow rows[] = {
        {"29 February of a leap year", MakeDate(2000, 2, 29), MakeTime(9, 0), true},
        {"29 February 2024", MakeDate(2024, 2, 29), MakeTime(9, 0), true},
        {"31 December", MakeDate(1999, 12, 31), MakeTime(23, 59, 59, 99), true},
        {"31 April", MakeDate(1997, 4, 31), MakeTime(9, 0), false},
        {"29 February 1900", MakeDate(1900, 2, 29), MakeTime(9, 0), false},
        {"29 February 2023", MakeDate(2023, 2, 29), MakeTime(9, 0), false},
        {"29 February 2100", MakeDate(2100, 2, 29), MakeTime(9, 0), false},
        {"30 February 2000", MakeDate(2000, 2, 30), MakeTime(9, 0), false},
        {"day 0", MakeDate(1997, 11, 0), MakeTime(9, 0), false},
        {"month 0", MakeDate(1997, 0, 5), MakeTime(9, 0), false},
        {"month 13", MakeDate(1997, 13, 5), MakeTime(9, 0), false},
        {"hour 24", MakeDate(1997, 11, 5), MakeTime(24, 0), false},
        {"minute 60", MakeDate(1997, 11, 5), MakeTime(9, 60), false},
        {"second 60", MakeDate(1997, 11, 5), MakeTime(9, 0, 60), false},
        {"hundredths 100", MakeDate(1997, 11, 5), MakeTime(9, 0, 0, 100), false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TFakeDosServices clock;
        EXPECT_EQ(SetSystemClock(row.Date, row.Time), row.Accepted);
        // No call at all for a refused moment means that the check comes before the step to one
        // o'clock, so the clock is not left there.
        EXPECT_EQ(clock.SetCalls.size(), row.Accepted ? 3u : 0u);
    }
}

// The system's readings behind the services a run uses; a test that tries to set the clock
// fails, though the readings refuse it anyway.
class TReadingsOnly : public TSystemReadings {
  public:
    bool SetDate(const TDosDate&) override {
        // ADD_FAILURE marks the test as failed but lets it run on, so the refusal below still
        // reaches the caller.
        ADD_FAILURE() << "a test tried to set the system date";
        return false;
    }
    bool SetTime(const TDosTime&) override {
        ADD_FAILURE() << "a test tried to set the system time";
        return false;
    }
};

TEST(SystemDosServices, ReadClockGivesTheLocalDateAndTime) {
    TReadingsOnly system;
    // The services are installed for the whole process. The earlier ones are kept and put back
    // before the checks, since system is gone when the test ends.
    TDosServices* previous = SetDosServices(&system);
    TRun run;
    // The clock goes on during the test, so the reading may belong to any second from before to
    // after. The loop below accepts it if it matches one of them.
    const time_t before = std::time(nullptr);
    ReadClock(run.RunCredit);
    const time_t after = std::time(nullptr);
    const TDateStamp& NowDate = run.RunCredit.Date();
    const TTimeStamp& NowTime = run.RunCredit.Time();
    SetDosServices(previous);

    bool matched = false;
    for (time_t t = before; t <= after && !matched; ++t) {
        // tm counts years from 1900 and months from 0. Its seconds can reach 60 in a leap second,
        // which the expected value holds at 59.
        tm local{};
        localtime_r(&t, &local);
        matched = NowDate == MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) &&
                  NowTime.Hour == local.tm_hour && NowTime.Minute == local.tm_min &&
                  NowTime.Second == std::min(local.tm_sec, 59);
    }
    EXPECT_TRUE(matched) << Show(NowDate) << " " << TimeText(NowTime);
    EXPECT_LT(NowTime.Hundredths, 100);
}

// Tests what CurrentDirectory makes of the PWD variable and the folder the process is really in.
// Both belong to the whole process, so they are saved in SetUp and restored in TearDown.
class SystemDirectory : public testing::Test {
  protected:
    void SetUp() override {
        const char* pwd = std::getenv("PWD");
        // The optional keeps an unset PWD apart from an empty one, so TearDown can remove the
        // variable again. The text is copied because a later setenv may invalidate the pointer
        // from getenv.
        SavedPwd = pwd ? std::optional<std::string>(pwd) : std::nullopt;
        SavedCwd = std::filesystem::current_path();
        std::filesystem::create_directory(Dir.File("real"));
        std::filesystem::create_directory(Dir.File("other"));
        std::filesystem::create_directory_symlink(Dir.File("real"), Dir.File("link"));
        // The temporary folder may itself lie behind a link, so the expected path is resolved
        // fully instead of being put together from Dir.
        Real = std::filesystem::canonical(Dir.File("real")).string();
    }
    void TearDown() override {
        // TearDown runs before the member Dir is destroyed, so the process has left the temporary
        // folder by then.
        std::filesystem::current_path(SavedCwd);
        if (SavedPwd) {
            setenv("PWD", SavedPwd->c_str(), 1);
        } else {
            unsetenv("PWD");
        }
    }
    // Enters the folder as a shell would and reports what the program sees.
    std::string From(const std::string& enter, const char* pwd) {
        // The system keeps the resolved folder only. The spelling through a link survives in PWD
        // alone, which a shell sets and this function sets in its place.
        std::filesystem::current_path(enter);
        if (pwd) {
            setenv("PWD", pwd, 1);
        } else {
            unsetenv("PWD");
        }
        return TReadingsOnly().CurrentDirectory();
    }

    TTempDir Dir;
    std::string Real;
    std::optional<std::string> SavedPwd;
    std::filesystem::path SavedCwd;
};

TEST_F(SystemDirectory, KeepsTheSpellingThroughASymbolicLink) {
    const std::string link = Dir.File("link");
    EXPECT_EQ(From(link, link.c_str()), link);
    // A slash at the end of PWD is not part of the answer.
    EXPECT_EQ(From(link, (link + "/").c_str()), link);
}

TEST_F(SystemDirectory, FallsBackToTheResolvedPathWhenPwdCannotBeTrusted) {
    const std::string link = Dir.File("link");
    // PWD is passed over when it is unset, names another folder, contains ".." even though it
    // leads to the right one, or is relative. In each case the resolved path comes back.
    EXPECT_EQ(From(link, nullptr), Real);
    EXPECT_EQ(From(link, Dir.File("other").c_str()), Real);
    EXPECT_EQ(From(link, (Dir.File("other") + "/../link").c_str()), Real);
    EXPECT_EQ(From(link, "real"), Real);
    // The root is a single slash and must not be shortened to nothing.
    EXPECT_EQ(From("/", nullptr), "/");
}

TEST_F(SystemDirectory, HasNoLengthLimit) {
    // Built and entered one folder at a time: the whole path is longer than PATH_MAX, so no
    // single call could take it.
    const std::string part(200, 'd');
    // Each level adds a slash and 200 characters, so 25 levels add 5025, more than the 4096
    // checked below.
    constexpr int depth = 25;
    std::string deep = Real;
    std::filesystem::current_path(Real);
    for (int i = 0; i < depth; ++i) {
        std::filesystem::create_directory(part);
        std::filesystem::current_path(part);
        deep += "/" + part;
    }
    ASSERT_GT(deep.size(), 4096u);
    // Without PWD the path has to come from the system, however long it is.
    unsetenv("PWD");
    EXPECT_EQ(TReadingsOnly().CurrentDirectory(), deep);
    // Taken down from the inside out by short relative names. Each folder is empty once the one
    // inside it is gone, and the loop ends with the process back in Real.
    for (int i = 0; i < depth; ++i) {
        std::filesystem::current_path("..");
        std::filesystem::remove(part);
    }
}

// The stamp file, each test in its own folder.

class StampFile : public testing::Test {
  protected:
    void SetUp() override {
        SetResourceModule(&ProgramModule());  // the texts of the outcomes
        Run.ProgramDirectory = Dir.Path() + "/";
        RunCredit.TakeReading(MakeDate(1997, 11, 5), MakeTime(14, 7, 33, 61));
    }
    void TearDown() override { DisarmFileFailures(); }

    // Lists everything in the folder, so a temporary file left by a save shows up. The order of a
    // directory_iterator is unspecified, which does not matter for the one name expected.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TTempDir Dir;
    TRun Run;
    TRunCredit& RunCredit = Run.RunCredit;
};

TEST_F(StampFile, WritesTheFourLinesAndReadsThemBack) {
    // The minute of the day: 14 * 60 + 7 = 847. The stamp's fourth line holds the same number.
    EXPECT_EQ(RunCredit.ReadingMinute(), 847);
    const TFileOutcome saved = SaveStampFile(Run, 3);
    EXPECT_EQ(Dir.Read("hourvane.prv"), "3\r\n05.11.1997\r\n14:07:33\r\n847\r\n");
    EXPECT_TRUE(saved.Written());
    EXPECT_EQ(saved.Message, nullptr);

    // The second argument is the number of tasks in the table, not a task number. With 3 tasks the
    // stored task 3 is just inside.
    const TStamp stamp = LoadStampFile(Run, 3);
    EXPECT_TRUE(stamp.Loaded);
    EXPECT_EQ(stamp.Task, 3);
    EXPECT_EQ(stamp.Date, MakeDate(1997, 11, 5));
    // The file has no hundredths, so the .61 of the reading comes back as 0.
    EXPECT_EQ(stamp.Time, MakeTime(14, 7, 33, 0));
    EXPECT_EQ(stamp.Minute, 847);
    EXPECT_EQ(stamp.DayNumber, DayNumber(MakeDate(1997, 11, 5)));
    EXPECT_STREQ(stamp.Weekday, "Wednesday");
}

TEST_F(StampFile, ReplacesTheOldStampWhole) {
    Dir.Write("hourvane.prv",
              "12\r\n01.01.2000\r\n00:00:00\r\n0\r\nleft over from a longer file\r\n");
    RunCredit.TakeReading(MakeDate(2000, 1, 2), MakeTime(0, 5, 9));
    EXPECT_TRUE(SaveStampFile(Run, 0).Written());
    EXPECT_EQ(Dir.Read("hourvane.prv"), "0\r\n02.01.2000\r\n00:05:09\r\n5\r\n");
}

TEST_F(StampFile, EachFailureSaysWhyAndAFailedWriteKeepsTheOldStamp) {
    const std::string old = "7\r\n04.11.1997\r\n09:00:12\r\n540\r\n";
    const std::string written = "3\r\n05.11.1997\r\n14:07:33\r\n847\r\n";
    struct TRow {
        const char* Name;
        TFileCall Call;
        int Nth;
        int Error;
        const char* Message;
        // A reference to old or written above, which must be declared before the rows and outlive
        // them.
        const std::string& Left;  // the stamp file afterwards
    };
    // The rename is the turning point. A failure in an earlier step, or in the rename itself,
    // leaves the old stamp. The second fsync is for the folder after the rename, so the new stamp
    // is already in place and the outcome is still a failure.
    const TRow rows[] = {
        {"open refused", TFileCall::Open, 1, EACCES, "Error: Can't open HOURVANE.PRV for output",
         old},
        {"disk full", TFileCall::Write, 1, ENOSPC,
         "Error: Couldn't write to HOURVANE.PRV correctly", old},
        {"fsync failed", TFileCall::Fsync, 1, EIO,
         "Error: Couldn't write to HOURVANE.PRV correctly", old},
        {"rename failed", TFileCall::Rename, 1, EIO,
         "Error: Couldn't write to HOURVANE.PRV correctly", old},
        {"closing the new stamp failed", TFileCall::Close, 1, EIO,
         "Error: Couldn't write to HOURVANE.PRV correctly", old},
        {"folder not synced after the rename", TFileCall::Fsync, 2, EIO,
         "Error: HOURVANE.PRV didn't close correctly", written},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Dir.Write("hourvane.prv", old);
        ArmFileFailure(row.Call, row.Nth, row.Error);
        const TFileOutcome saved = SaveStampFile(Run, 3);
        DisarmFileFailures();

        EXPECT_EQ(Dir.Read("hourvane.prv"), row.Left);
        EXPECT_EQ(Names(), std::vector<std::string>{"hourvane.prv"});
        EXPECT_FALSE(saved.Written());
        ASSERT_NE(saved.Message, nullptr);
        EXPECT_STREQ(saved.Message, row.Message);
        EXPECT_EQ(saved.Caption, nullptr);  // the application's name
    }
}

TEST_F(StampFile, AMissingFileGivesNoTaskAndNoStamp) {
    const TStamp stamp = LoadStampFile(Run, 5);
    EXPECT_FALSE(stamp.Loaded);
    EXPECT_EQ(stamp.Task, 0);
    EXPECT_EQ(stamp.DayNumber, 0);
}

TEST_F(StampFile, ReadsWhatItCanAndNeverNamesATaskOutsideTheTable) {
    struct TRow {
        const char* Name;
        std::string Bytes;
        int TaskCount;
        bool Loaded;
        int Task;
        TDateStamp Date;
        TTimeStamp Time;
        int32_t Minute;
    };
    const TDateStamp nov5 = MakeDate(1997, 11, 5);
    const TTimeStamp t1407 = MakeTime(14, 7, 33);
    const TDateStamp none{};
    const TTimeStamp never{};
    // Narrow fields keep their low bits: day 300 becomes 300 - 256 = 44 and year 67533 becomes
    // 67533 - 65536 = 1997. The task number is checked at full width, since 65539 in 16 bits would
    // pass as task 3. A task outside the table becomes 0 but the stamp still loads, while a
    // missing field or a wrong separator loses the whole stamp. The NUL row gives its length, 31,
    // because a plain literal would end at the NUL.
    const TRow rows[] = {
        {"as written", "3\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 3, true, 3, nov5, t1407, 847},
        {"line feeds only, no last line end", "3\n05.11.1997\n14:07:33\n847", 3, true, 3, nov5,
         t1407, 847},
        {"blanks and empty lines before numbers",
         "  3\r\n\r\n\t05.11. 1997\r\n 14:07:33\r\n\r\n 847", 3, true, 3, nov5, t1407, 847},
        {"leading zeros are decimal", "08\r\n09.08.2009\r\n08:09:09\r\n0489\r\n", 9, true, 8,
         MakeDate(2009, 8, 9), MakeTime(8, 9, 9), 489},
        {"signs", "+3\r\n05.11.1997\r\n14:07:33\r\n-30\r\n", 3, true, 3, nov5, t1407, -30},
        {"ends at Ctrl-Z",
         "3\r\n05.11.1997\r\n14:07:33\r\n847\r\n\x1a"
         "9\r\n",
         3, true, 3, nov5, t1407, 847},
        {"text after the stamp", "3\r\n05.11.1997\r\n14:07:33\r\n847 and more\r\n", 3, true, 3,
         nov5, t1407, 847},
        {"fields kept in 8 bits", "1\r\n300.11.1997\r\n25:61:99\r\n847\r\n", 1, true, 1,
         MakeDate(1997, 11, 44), MakeTime(25, 61, 99), 847},
        {"year kept in 16 bits", "1\r\n05.11.67533\r\n14:07:33\r\n847\r\n", 1, true, 1,
         MakeDate(1997, 11, 5), t1407, 847},
        {"task after the last task", "4\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 3, true, 0, nov5,
         t1407, 847},
        {"negative task", "-1\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 3, true, 0, nov5, t1407, 847},
        {"task number beyond every width",
         "99999999999999999999999\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 32767, true, 0, nov5,
         t1407, 847},
        {"task 65539 is not task 3", "65539\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 5, true, 0, nov5,
         t1407, 847},
        {"task with an empty table", "1\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 0, true, 0, nov5,
         t1407, 847},
        {"empty file", "", 3, false, 0, none, never, 0},
        {"only blanks", " \r\n\r\n", 3, false, 0, none, never, 0},
        {"task number only", "3\r\n", 3, false, 0, none, never, 0},
        {"stops after the date", "3\r\n05.11.1997\r\n", 3, false, 0, none, never, 0},
        {"no minute of day", "3\r\n05.11.1997\r\n14:07:33\r\n", 3, false, 0, none, never, 0},
        {"Ctrl-Z inside the date", "3\r\n05.11\x1a.1997\r\n14:07:33\r\n847\r\n", 3, false, 0, none,
         never, 0},
        {"blank before the point", "3\r\n05 .11.1997\r\n14:07:33\r\n847\r\n", 3, false, 0, none,
         never, 0},
        {"date written with slashes", "3\r\n11/5/1997\r\n14:07:33\r\n847\r\n", 3, false, 0, none,
         never, 0},
        {"a sign alone", "3\r\n05.11.1997\r\n14:07:33\r\n-\r\n", 3, false, 0, none, never, 0},
        {"not a stamp", "hello\r\n", 3, false, 0, none, never, 0},
        {"NUL bytes", std::string("3\0\r\n05.11.1997\r\n14:07:33\r\n847\r\n", 31), 3, false, 0,
         none, never, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Dir.Write("hourvane.prv", row.Bytes);
        const TStamp stamp = LoadStampFile(Run, row.TaskCount);
        EXPECT_EQ(stamp.Loaded, row.Loaded);
        EXPECT_EQ(stamp.Task, row.Task);
        // For a stamp that did not load, only Task and DayNumber are checked, both 0; the row's
        // date, time and minute are fillers there.
        if (row.Loaded) {
            EXPECT_EQ(stamp.Date, row.Date);
            EXPECT_EQ(stamp.Time, row.Time);
            EXPECT_EQ(stamp.Minute, row.Minute);
            EXPECT_EQ(stamp.DayNumber, DayNumber(row.Date));
            EXPECT_STREQ(stamp.Weekday, WeekdayName(stamp.DayNumber));
        } else {
            EXPECT_EQ(stamp.DayNumber, 0);
        }
    }
}

}  // namespace

// The zone's rules as the crediting takes them: Berlin is an hour ahead of UTC in winter and
// two in summer; the repeated hour of October has both offsets, summer's first, and the hour
// skipped in March gives the two around it.
TEST(LocalZoneOffsets, BerlinThroughTheYear) {
    struct TRow {
        const char* Name;
        int Month, Day, Hour, Minute;
        TLocalOffsets Expected;
    };
    // Offsets are minutes to add to UTC, so Berlin has 60 in winter and 120 in summer. In 2026 the
    // clocks change on 29 March and 25 October, and the rows step over both edges.
    const std::vector<TRow> rows = {
        {"winter", 1, 15, 12, 0, {1, {60, 0}}},
        {"summer", 7, 15, 12, 0, {1, {120, 0}}},
        {"just before the spring change", 3, 29, 1, 59, {1, {60, 0}}},
        {"the skipped hour", 3, 29, 2, 30, {2, {120, 60}}},
        {"just after the spring change", 3, 29, 3, 0, {1, {120, 0}}},
        {"the repeated hour", 10, 25, 2, 30, {2, {120, 60}}},
        {"after the repeated hour", 10, 25, 3, 0, {1, {60, 0}}},
    };
    // LocalZoneOffsets takes no zone argument, so the zone has to be in force before the first
    // call.
    const TLocalZone berlin("Europe/Berlin");
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TLocalOffsets got =
            LocalZoneOffsets(MakeDate(2026, row.Month, row.Day), MakeTime(row.Hour, row.Minute));
        // Checked with ASSERT because Count bounds the loop below. With a Count of 1 the second
        // number in the row is a filler and is not compared.
        ASSERT_EQ(got.Count, row.Expected.Count);
        for (int i = 0; i < got.Count; ++i) {
            EXPECT_EQ(got.Minutes[i], row.Expected.Minutes[i]);
        }
    }
}
