#include "report/report_text.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int WorkTypeCount = HighestWorkType + 1;

constexpr std::string_view TaskHeader =
    "Task Name                                                   Type    Time";
constexpr std::string_view TaskRule =
    "------------------------------------------------------------ -- --------";
static_assert(TaskHeader.size() == ReportColumns && TaskRule.size() == ReportColumns);
static_assert(TaskRule.find(' ') == ReportNameColumns &&
              TaskHeader.find("Type") == ReportNameColumns);
constexpr const char* TotalRule =
    "                                                                --------";
constexpr const char* TotalDoubleRule =
    "                                                                ========";
constexpr const char* SummaryHeader = "Type   Time   Percent";
constexpr const char* SummaryRule = "---- -------- -------";
constexpr const char* SummaryTotalRule = "     -------- -------";
constexpr const char* SummaryDoubleRule = "     ======== =======";

[[gnu::format(printf, 1, 2)]] std::string Formatted(const char* format, ...) {
    char line[MaxReportLineBytes + 1];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return std::string(line, length < 0 ? 0 : static_cast<std::size_t>(length));
}

// The name field: the name's two lines as the task editor shows them, line 1 in the first 25
// columns and line 2 after it, padded with blanks to the name column's 60 columns, so that the
// columns after it line up whatever the name's bytes and characters. The record's own fill
// counts bytes, which an accented or Asian line 1 does not fill as columns; a longer name is
// never cut.
std::string NameField(const TTaskName& name) {
    const TNameLines lines = NameLines(name);
    if (lines.Line2.empty()) {
        return PaddedToWidth(lines.Line1, ReportNameColumns);
    }
    const std::size_t end = lines.Line1.find_last_not_of(' ');
    const std::string_view line1 =
        end == std::string_view::npos ? std::string_view() : lines.Line1.substr(0, end + 1);
    std::string field = PaddedToWidth(line1, TaskLine1Width);
    field += lines.Line2;
    return PaddedToWidth(field, ReportNameColumns);
}

void AddHeading(std::vector<std::string>& lines, const TDateStamp& date, const TTimeStamp& time) {
    lines.push_back("Hourvane Report");
    lines.push_back(
        Formatted("Current date=%s, %s", WeekdayName(DayNumber(date)), DateText(date).c_str()));
    lines.push_back(Formatted("Current time=%sM", TimeText(time).c_str()));
    lines.push_back("");
}

}  // namespace

std::vector<std::string> BuildReportLines(const TTaskTable& table, const TDateStamp& date,
                                          const TTimeStamp& time) {
    std::vector<std::string> lines;
    AddHeading(lines, date, time);

    // The sums are 64-bit: many tasks near the 32-bit limit would overflow a 32-bit total,
    // which then turned negative and broke every division below. Ordinary tables give the
    // same figures either way.
    std::array<int64_t, WorkTypeCount> typeTotals{};
    int64_t reportTotal = 0;

    lines.emplace_back(TaskHeader);
    lines.emplace_back(TaskRule);
    for (int task = 0; task < table.TaskCount; ++task) {
        const auto slot = static_cast<std::size_t>(task);
        const int32_t minutes = table.TaskMinutes[slot];
        if (minutes <= 0) {
            continue;
        }
        const int workType = table.WorkType[slot];
        reportTotal += minutes;
        // A work type outside 0..99 (only a task file written by other means holds one) is
        // listed and counted in the total, but has no entry of the summary to count in.
        if (workType >= 0 && workType < WorkTypeCount) {
            typeTotals[static_cast<std::size_t>(workType)] += minutes;
        }
        lines.push_back(NameField(table.Names[slot]) + Formatted(" %2d ", workType) +
                        HoursAndMinutes(minutes, 5));
    }
    lines.push_back(TotalRule);
    lines.push_back(HoursAndMinutes(reportTotal, 69));
    lines.push_back(TotalDoubleRule);
    lines.push_back("");

    lines.push_back(SummaryHeader);
    lines.push_back(SummaryRule);
    for (int type = 0; type < WorkTypeCount; ++type) {
        const int64_t sum = typeTotals[static_cast<std::size_t>(type)];
        if (sum <= 0) {
            continue;
        }
        const double percent = static_cast<double>(sum) * 100.0 / static_cast<double>(reportTotal);
        lines.push_back(Formatted("%3d  ", type) + HoursAndMinutes(sum, 5) +
                        Formatted(" %7.3f", percent));
    }
    lines.push_back(SummaryTotalRule);
    lines.push_back("     " + HoursAndMinutes(reportTotal, 5) + " 100.000");
    lines.push_back(SummaryDoubleRule);
    return lines;
}
