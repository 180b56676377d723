// Typed text through the parsers of the dialogs' fields: GetDlgItemInt (signed and not), the
// hours of the work time query and the six fields of the date and time editor, each through
// the dialog as a user fills it. What a field gives stays in its range, and what the program
// writes back into a field reads back as the same value: an answer shown again and confirmed
// unchanged gives the same minutes, the same date and the same time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corrections/dt_edit_dialog.h"
#include "corrections/really_dialog.h"
#include "ledger/clock.h"
#include "ledger/run.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/scripted/scripted_backend.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

std::vector<std::string> Fields(const uint8_t* data, size_t size, std::size_t count) {
    std::vector<std::string> fields(count);
    std::size_t field = 0;
    for (size_t i = 0; i < size && field < count; ++i) {
        if (data[i] == '\n') {
            ++field;
        } else {
            fields[field].push_back(static_cast<char>(data[i]));
        }
    }
    return fields;
}

void CheckIntegerField(TWindow& window, int id, const std::string& text) {
    for (const bool isSigned : {true, false}) {
        window.SetDlgItemText(id, text);
        bool translated = false;
        const int value = window.GetDlgItemInt(id, &translated, isSigned);
        Check(translated
                  ? (isSigned ? value >= -32768 && value <= 32767 : value >= 0 && value <= 65535)
                  : value == 0);
        window.SetDlgItemInt(id, value, isSigned);
        bool again = false;
        Check(window.GetDlgItemInt(id, &again, isSigned) == value && again);
    }
}

int32_t WorkTime(TScriptedBackend& backend, int32_t initial, const std::string* hours,
                 const std::string* minutes) {
    backend.OnDialog(ReallyTemplate, [&](TUser& u) {
        if (hours != nullptr) {
            u.Type(ReallyHoursEdit, *hours).Type(ReallyMinutesEdit, *minutes);
        }
        u.Click(IDOK);
    });
    return QueryWorkTime(nullptr, initial);
}

void EditClock(TScriptedBackend& backend, TRunCredit& credit,
               const std::vector<std::string>* typed) {
    backend.OnDialog(DateTimeTemplate, [&](TUser& u) {
        if (typed != nullptr) {
            CheckIntegerField(u.Window(), DateTimeMonthEdit, (*typed)[0]);
            u.Window().SetDlgItemText(DateTimeMonthEdit, "11");
            static constexpr int order[] = {DateTimeMonthEdit,  DateTimeDayEdit,
                                            DateTimeYearEdit,   DateTimeHourEdit,
                                            DateTimeMinuteEdit, DateTimeSecondEdit};
            for (std::size_t i = 0; i < 6; ++i) {
                u.Type(order[i], (*typed)[i + 2]);
            }
            if (!(*typed)[1].empty() && ((*typed)[1][0] & 1)) {
                u.Click(DateTimePmRadio);
            }
        }
        u.Click(IDOK);
    });
    Check(EditDateTime(nullptr, credit) == IDOK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetResourceModule(&ProgramModule());
    TScriptedBackend backend;
    const std::vector<std::string> fields = Fields(data, size, 10);

    // The hours field: what is read back from the number the program shows is that number.
    const int32_t hours = ParseHours(fields[0]);
    Check(ParseHours(std::to_string(hours)) == hours);
    const int32_t minutes = WorkTime(backend, 0, &fields[0], &fields[1]);
    Check(minutes >= 0);
    Check(WorkTime(backend, minutes, nullptr, nullptr) == minutes);

    // The date and time editor, every field typed and left: the reading stays in range, and
    // opening the editor on it again and confirming keeps it.
    TRun run;
    TRunCredit& RunCredit = run.RunCredit;
    const TDateStamp& NowDate = RunCredit.Date();
    const TTimeStamp& NowTime = RunCredit.Time();
    RunCredit.TakeReading({1997, 5, 11}, {31, 10, 0, 0});
    const std::vector<std::string> clock(fields.begin() + 2, fields.end());
    EditClock(backend, RunCredit, &clock);
    Check(NowTime.Hour <= 23 && NowTime.Minute <= 59 && NowTime.Second <= 59);
    Check(NowDate.Month >= 1 && NowDate.Month <= 12 && NowDate.Day >= 1 && NowDate.Day <= 31);
    Check(NowDate.Year >= 1980 && NowDate.Year <= 2099);
    const TDateStamp date = NowDate;
    const TTimeStamp time = NowTime;
    EditClock(backend, RunCredit, nullptr);
    Check(NowDate.Year == date.Year && NowDate.Month == date.Month && NowDate.Day == date.Day);
    Check(NowTime.Hour == time.Hour && NowTime.Minute == time.Minute &&
          NowTime.Second == time.Second);
    return 0;
}
