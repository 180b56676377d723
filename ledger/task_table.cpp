#include "ledger/task_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "ledger/decimal_scan.h"
#include "ledger/file_messages.h"
#include "ledger/run.h"
#include "ledger/text_mode.h"
#include "resources/strings.h"
#include "shell/base/collation.h"
#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"
#include "shell/files/file_store.h"
#include "shell/host/resource_module.h"

namespace {

constexpr std::size_t HeaderLineLimit = 79;  // characters read of line 1, line end included
constexpr std::size_t HeaderNumberWidth = 40;
// Characters kept of a name line, line end included.
constexpr std::size_t NameLineLimit = MaxTaskNameLength + 1;

// The refusal of a file that holds more tasks than any file may, the limit in its text.
std::string TooManyTasks() {
    char text[80];
    std::snprintf(text, sizeof text, FindString(TooManyTasksString), MaxTasksInFile);
    return text;
}
constexpr TFileMessages TaskFileMessages = {TaskFileCantOpenString, TaskFileCouldntWriteString,
                                            TaskFileDidntCloseString};

// The task file as a text-mode stream shows it: carriage returns dropped, nothing from the
// first Ctrl-Z on.
class TTextReader {
  public:
    explicit TTextReader(std::string&& bytes) : Text(std::move(bytes)) { MakeTextModeText(Text); }

    // What fgets gives: at most `limit` characters, up to and including the line end. The
    // rest of a longer line stays to be read. Empty at the end of the text.
    std::string_view ReadLine(std::size_t limit) {
        const std::string_view window = std::string_view(Text).substr(Position, limit);
        const std::size_t lineEnd = window.find('\n');
        const std::string_view line =
            lineEnd == std::string_view::npos ? window : window.substr(0, lineEnd + 1);
        Position += line.size();
        return line;
    }

  private:
    std::string Text;
    std::size_t Position = 0;
};

int16_t Low16(uint32_t bits) {
    return static_cast<int16_t>(static_cast<uint16_t>(bits));
}

// The decimal floating-point number at the start of `text`, as atof reads it in the C
// locale (the user's locale may spell the decimal point differently): white space, sign,
// digits with an optional point and exponent. Nothing when no digit comes first ("inf" and
// "nan" included, which the file never held).
std::optional<double> ScanHeaderNumber(std::string_view text) {
    std::size_t p = 0;
    const bool negative = SkipSpaceAndSign(text, p);
    auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    const std::size_t start = p;
    bool anyDigit = false;
    while (isDigit(p)) {
        ++p;
        anyDigit = true;
    }
    if (p < text.size() && text[p] == '.') {
        ++p;
        while (isDigit(p)) {
            ++p;
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    bool negativeExponent = false;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        const bool hasSign = q < text.size() && (text[q] == '+' || text[q] == '-');
        q += hasSign ? 1 : 0;
        if (isDigit(q)) {  // otherwise the "e" is no part of the number
            negativeExponent = hasSign && text[p + 1] == '-';
            while (isDigit(q)) {
                ++q;
            }
            p = q;
        }
    }
    double value = 0.0;
    const auto parsed = std::from_chars(text.data() + start, text.data() + p, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // The line holds at most 40 characters, so only the exponent can leave the range.
        value = negativeExponent ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsCSpace);
}

// A name as it may be stored: no control character (a CR, LF or Ctrl-Z would break the
// file's lines) and no more bytes than the reader takes back.
std::string StorableName(std::string_view text) {
    std::string clean = WithoutControlBytes(text);
    clean.resize(Utf8PrefixLength(clean, MaxTaskNameLength));
    return clean;
}

bool IsStorable(std::string_view text) {
    return text.size() <= static_cast<std::size_t>(MaxTaskNameLength) && !HasControlBytes(text);
}

void StoreName(TTaskName& name, std::string_view storable) {
    std::memcpy(name.Text, storable.data(), storable.size());
    std::memset(name.Text + storable.size(), 0, sizeof name.Text - storable.size());
}

// The characters std::to_chars writes for `value`.
std::size_t DecimalLength(long value) {
    std::size_t length = value < 0 ? 2 : 1;
    for (unsigned long rest = value < 0 ? 0ul - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
         rest >= 10; rest /= 10) {
        ++length;
    }
    return length;
}

bool ValidPosition(const TTaskTable& table, int position) {
    return position >= 0 && position < table.TaskCount;
}

TLoadResult Refuse(TTaskTable& table, std::string* message, const char* text) {
    FreeTaskTable(table);
    if (message != nullptr) {
        *message = text;
    }
    return TLoadResult::Refused;
}

// The one exchange sort of the three orders; the loop is the order's definition, since it
// decides where equal keys end up.
template <class TTest>
void ExchangeSort(TTaskTable& table, TTest exchangeWhen) {
    const int count = table.TaskCount;
    if (count < 2) {
        return;
    }
    for (int i = 0; i <= count - 2; ++i) {
        for (int j = i + 1; j <= count - 1; ++j) {
            if (exchangeWhen(i, j)) {
                SwapTasks(table, i, j);
            }
        }
    }
    table.ListTopIndex = 1;
}

}  // namespace

// What the reader makes of files it was not written for, none of which it reports:
// - an empty file, or one whose header line is blank, is an empty table without logging;
// - a header line longer than 79 characters leaves its rest in the stream, where it is read
//   as the first task's name line;
// - a file that ends before the tasks its header announces gives the missing tasks an empty
//   name, work type 0 and 0 minutes;
// - a number line is read within that line only (an empty one never reaches into the next
//   task's name): a work type that is not there, or has no digits, is 0; minutes that do not
//   follow a comma right after the work type are 0; digits beyond the 32-bit range keep the
//   low 16 bits of the number for the work type and the limit of the range for the minutes;
// - a name line longer than 62 characters gives its first 62 characters as the name (fewer
//   when the 62nd byte would split a UTF-8 sequence) and the rest of that line is dropped, so
//   the records after it stay in place;
// - the last line of a file that ends without a line end loses its last character, as any
//   line loses the line end it ends with;
// - control characters in a name are dropped.
// A header line that holds something other than a number is no task file: saving over it
// would lose whatever it is, so it is refused.
TLoadResult LoadTaskFile(TRun& run, std::string* message) {
    TTaskTable& table = run.TaskTable;
    FreeTaskTable(table);

    std::string bytes;
    if (ReadDataFile(run.ProgramDirectory + TaskFileName, bytes) == TReadResult::Unreadable) {
        return Refuse(table, message, FindString(CannotReadString));
    }
    TTextReader reader(std::move(bytes));

    int16_t listTopIndex = 1;
    std::string_view header = reader.ReadLine(HeaderLineLimit);
    if (header.size() > HeaderNumberWidth) {
        std::size_t position = HeaderNumberWidth;
        TScannedInteger top;
        listTopIndex = ScanInteger(header, position, top) ? Low16(top.LowBits) : 0;
        header = header.substr(0, HeaderNumberWidth);
    }
    const std::optional<double> scanned = ScanHeaderNumber(header);
    if (!scanned && !IsBlank(header)) {
        return Refuse(table, message, FindString(NotATaskFileString));
    }
    const double number = scanned.value_or(0.0);
    if (std::fabs(number) > 1e6) {
        return Refuse(table, message,
                      TooManyTasks().c_str());  // far outside, before it meets a float
    }
    float headerNumber = static_cast<float>(number);
    uint8_t logging = 0;
    if (headerNumber < 0) {
        logging = 1;
        headerNumber = -headerNumber;
    }
    const int count = static_cast<int>(headerNumber);
    if (count > MaxTasksInFile) {
        return Refuse(table, message, TooManyTasks().c_str());
    }

    const int capacity = count + SpareTaskSlots;
    try {
        table.Names.assign(capacity, TTaskName{});
        table.WorkType.assign(capacity, 0);
        table.TaskMinutes.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        return Refuse(table, message, FindString(NoRoomForTasksString));
    }
    table.TaskCount = static_cast<int16_t>(count);
    table.TaskCapacity = static_cast<int16_t>(capacity);
    table.ListTopIndex = listTopIndex;
    table.LoggingEnabled = logging;

    for (int task = 0; task < count; ++task) {
        // Whether the cut may split a character is decided on the whole line, as the name's
        // bytes are read everywhere else. The last character read is the line end; a longer
        // line keeps the first 62 bytes of its name and the rest of it is dropped.
        std::string_view line = reader.ReadLine(std::string_view::npos);
        const std::string_view wholeLine =
            line.substr(0, line.size() - (line.ends_with('\n') ? 1 : 0));
        if (!line.empty()) {
            SetTaskName(table.Names[task],
                        CutText(wholeLine, std::min(line.size() - 1, NameLineLimit - 1)));
        }
        line = reader.ReadLine(std::string_view::npos);
        std::size_t position = 0;
        TScannedInteger value;
        if (ScanInteger(line, position, value)) {
            table.WorkType[task] = Low16(value.LowBits);
            if (position < line.size() && line[position] == ',') {
                ++position;
                if (ScanInteger(line, position, value)) {
                    table.TaskMinutes[task] = value.Saturated;
                }
            }
        }
    }
    return TLoadResult::Loaded;
}

std::string TaskFileText(const TTaskTable& table) {
    const int count = std::min<int>(table.TaskCount, static_cast<int>(table.Names.size()));

    // The sign carries the logging flag, so an empty table with logging is -0.1.
    float headerNumber = static_cast<float>(table.TaskCount);
    if (table.LoggingEnabled) {
        headerNumber = static_cast<float>(-(static_cast<double>(table.TaskCount) + 0.1));
    }
    char header[64];
    char* headerEnd = std::to_chars(header, header + sizeof header,
                                    static_cast<double>(headerNumber), std::chars_format::fixed, 1)
                          .ptr;
    headerEnd = std::fill_n(headerEnd, HeaderNumberWidth, ' ');
    headerEnd = std::to_chars(headerEnd, header + sizeof header, table.ListTopIndex).ptr;
    const std::string_view headerLine(header, static_cast<std::size_t>(headerEnd - header));

    // The whole text written into one allocation of its size (the size of the file it was
    // read from, whose room it takes again): each task is its name, its two numbers, a comma
    // and two line ends. Names are stored clean; one edited in place is cleaned on its way out,
    // and is then shorter.
    std::size_t size = headerLine.size() + 2;
    for (int task = 0; task < count; ++task) {
        size += NameText(table.Names[task]).size() + DecimalLength(table.WorkType[task]) +
                DecimalLength(table.TaskMinutes[task]) + 5;
    }
    std::string text(size, '\0');
    char* out = text.data();
    char* const end = out + size;
    auto put = [&](std::string_view bytes) {
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
    };
    auto putInteger = [&](long value) { out = std::to_chars(out, end, value).ptr; };

    put(headerLine);
    put("\r\n");
    for (int task = 0; task < count; ++task) {
        const std::string_view name = NameText(table.Names[task]);
        if (IsStorable(name)) {
            put(name);
        } else {
            put(StorableName(name));
        }
        put("\r\n");
        putInteger(table.WorkType[task]);
        put(",");
        putInteger(table.TaskMinutes[task]);
        put("\r\n");
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

void PrepareTaskFile(const TRun& run, TReplacement& file) {
    file.Prepare(run.ProgramDirectory + TaskFileName, TaskFileText(run.TaskTable));
}

TFileOutcome TaskFileOutcome(TFileResult result) {
    return FileOutcome(result, TaskFileMessages);
}

TFileOutcome SaveTaskFile(const TRun& run) {
    TReplacement file;
    PrepareTaskFile(run, file);
    CommitReplacements({&file});
    return TaskFileOutcome(file.Result());
}

void FreeTaskTable(TTaskTable& table) {
    table = TTaskTable{};
}

std::string_view NameText(const TTaskName& name) {
    return {name.Text, strnlen(name.Text, TaskNameSize - 1)};
}

const TTaskName& NameOf(const TTaskTable& table, int task) {
    return table.Names[static_cast<std::size_t>(task - 1)];
}

TNameLines NameLines(const TTaskName& name) {
    const std::string_view text = NameText(name);
    if (text.size() <= static_cast<std::size_t>(TaskLine1Width)) {
        return {text, {}};
    }
    // Line 2 begins at character 26; in a UTF-8 name whose line 1 runs over into it, at the
    // start of the character that straddles the border.
    const std::size_t split = Utf8PrefixLength(text, TaskLine1Width);
    return {text.substr(0, split), text.substr(split)};
}

std::string DisplayName(const TTaskName& name) {
    const TNameLines lines = NameLines(name);
    if (lines.Line2.empty()) {
        return std::string(lines.Line1);
    }
    std::size_t end = lines.Line1.size();
    while (end > 1 && lines.Line1[end - 1] == ' ') {
        --end;
    }
    std::string display(lines.Line1.substr(0, end));
    display += " - ";
    display += lines.Line2;
    return display;
}

void SetTaskName(TTaskName& name, std::string_view text) {
    if (IsStorable(text)) {
        StoreName(name, text);
    } else {
        StoreName(name, StorableName(text));
    }
}

void SwapTasks(TTaskTable& table, int a, int b) {
    if (!ValidPosition(table, a) || !ValidPosition(table, b)) {
        Misuse("SwapTasks(" + std::to_string(a) + ", " + std::to_string(b) +
               "): a position outside the table of " + std::to_string(table.TaskCount) + " tasks");
    }
    std::swap(table.Names[a], table.Names[b]);
    std::swap(table.TaskMinutes[a], table.TaskMinutes[b]);
    std::swap(table.WorkType[a], table.WorkType[b]);
    if (table.CurrentTask == a + 1) {
        table.CurrentTask = static_cast<int16_t>(b + 1);
    } else if (table.CurrentTask == b + 1) {
        table.CurrentTask = static_cast<int16_t>(a + 1);
    }
}

void SortTasksByName(TTaskTable& table) {
    // Compared as bounded texts: a record edited in place may have lost its terminator.
    ExchangeSort(table, [&table](int i, int j) {
        const std::string left(NameText(table.Names[i]));
        const std::string right(NameText(table.Names[j]));
        return lstrcmp(left.c_str(), right.c_str()) > 0;
    });
}

void SortTasksByMinutes(TTaskTable& table) {
    ExchangeSort(table,
                 [&table](int i, int j) { return table.TaskMinutes[i] < table.TaskMinutes[j]; });
}

void SortTasksByWorkType(TTaskTable& table) {
    ExchangeSort(table, [&table](int i, int j) { return table.WorkType[i] > table.WorkType[j]; });
}

bool AddTask(TTaskTable& table) {
    if (table.TaskCount >= table.TaskCapacity ||
        table.TaskCount >= static_cast<int>(table.Names.size())) {
        return false;
    }
    table.Names[table.TaskCount] = TTaskName{};
    table.WorkType[table.TaskCount] = 0;
    table.TaskMinutes[table.TaskCount] = 0;
    return true;
}

namespace {

// The slot after the last task in one of the parallel arrays.
template <class T>
T& NewSlot(const TTaskTable& table, std::vector<T>& column) {
    if (table.TaskCount >= static_cast<int>(column.size())) {
        Misuse("the new task's slot is used, but no slot was prepared (AddTask answered false)");
    }
    return column[static_cast<std::size_t>(table.TaskCount)];
}

}  // namespace

TTaskName& NewTaskName(TTaskTable& table) {
    return NewSlot(table, table.Names);
}

int16_t& NewTaskWorkType(TTaskTable& table) {
    return NewSlot(table, table.WorkType);
}

void CommitNewTask(TTaskTable& table) {
    if (table.TaskCount >= table.TaskCapacity) {
        Misuse("CommitNewTask on a full table: AddTask answered false");
    }
    table.ListTopIndex = table.TaskCount;
    ++table.TaskCount;
}

void RemoveTask(TTaskTable& table, int k) {
    if (k < 1 || k > table.TaskCount) {
        Misuse("RemoveTask(" + std::to_string(k) + "): no such task among " +
               std::to_string(table.TaskCount));
    }
    for (int p = k; p <= table.TaskCount - 1; ++p) {
        table.Names[p - 1] = table.Names[p];
        table.WorkType[p - 1] = table.WorkType[p];
        table.TaskMinutes[p - 1] = table.TaskMinutes[p];
    }
    --table.TaskCount;
    if (k < table.CurrentTask) {
        --table.CurrentTask;
    } else if (k == table.CurrentTask) {
        table.CurrentTask = 0;  // the remove mode never offers it; nothing is timed then
    }
}

bool EraseAllTasks(TTaskTable& table) {
    table.ListTopIndex = 1;
    if (table.CurrentTask <= 0 || table.CurrentTask > table.TaskCount) {
        table.TaskCount = 0;
        table.CurrentTask = 0;
        return false;
    }
    const int current = table.CurrentTask - 1;
    table.Names[0] = table.Names[current];
    table.WorkType[0] = table.WorkType[current];
    table.TaskMinutes[0] = 0;
    table.TaskCount = 1;
    table.CurrentTask = 1;
    return true;
}

void ZeroAllMinutes(TTaskTable& table) {
    for (int task = 0; task < table.TaskCount; ++task) {
        table.TaskMinutes[task] = 0;
    }
}
