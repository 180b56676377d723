/*
 * Builds task tables from short literal rows and reads the expected reports from the fixture
 * folder, whole or split into lines. The tests load a table into the program and compare its
 * output with the fixture of the same name. Those reports hold dates and times, so the clock
 * reading has to be the one that belongs to the fixture.
 */
#include "tests/report/report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/fake_clock.h"

const TDateStamp Date1997 = MakeDate(1997, 11, 5);
const TTimeStamp Time1997 = MakeTime(14, 7, 33);
const TDateStamp Date2026 = MakeDate(2026, 12, 22);
const TTimeStamp Time2026 = MakeTime(11, 30, 0);

TTaskTable MakeTable(const std::vector<TTaskRow>& tasks) {
    TTaskTable table;
    table.TaskCount = static_cast<int16_t>(tasks.size());
    // The three arrays are sized to the capacity, not the count, so slots past the last task exist
    // but hold no task.
    table.TaskCapacity = static_cast<int16_t>(tasks.size() + SpareTaskSlots);
    table.Names.resize(static_cast<std::size_t>(table.TaskCapacity));
    table.WorkType.resize(static_cast<std::size_t>(table.TaskCapacity));
    table.TaskMinutes.resize(static_cast<std::size_t>(table.TaskCapacity));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_LT(tasks[i].Name.size(), sizeof table.Names[i].Text) << tasks[i].Name;
        // Copies at most one byte less than the field holds, leaving room for the closing zero; a
        // name too long also fails the check above.
        std::memcpy(table.Names[i].Text, tasks[i].Name.data(),
                    std::min(tasks[i].Name.size(), sizeof table.Names[i].Text - 1));
        table.WorkType[i] = tasks[i].WorkType;
        table.TaskMinutes[i] = tasks[i].Minutes;
    }
    return table;
}

std::string FixtureBytes(const std::string& name) {
    const std::string path = std::string(REPORT_FIXTURES) + "/" + name + ".txt";
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "no fixture " << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> FixtureLines(const std::string& name) {
    const std::string bytes = FixtureBytes(name);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << name << " does not end in CR LF";
        // EXPECT_NE only reports, so the loop must end here: npos + 2 wraps round to 1, and the
        // search would start over for ever.
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<TTaskRow> WideNamesTasks() {
    return {
        {"\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xAE\xE4\xBB\x95\xE4\xBA\x8B", 1, 90},
        {"\xE4\xBC\x9A\xE8\xAD\xB0" + std::string(19, ' ') +
             "\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x94\xAF\xE7\xA4\xBE",
         2, 45},
        {"Cafe\xCC\x81 cre\xCC\x80me", 3, 30},
        {"M\xC3\xBCller K\xC3\xB6ln" + std::string(12, ' ') + "Z\xC3\xBCrich", 2, 75},
    };
}

std::vector<TTaskRow> NamesTasks() {
    return {
        {"Budget                   Quarterly figures", 1, 250},
        {"Caf\xC3\xA9 M\xC3\xBCller \xE2\x80\x93 Z\xC3\xBCrich", 2, 95},
        {"Caf\xE9 cr\xE8me", 3, 50},
        {"Long name that runs past the name column of the report: sixty2", 4, 5},
        {"Phone", 3, 0},
    };
}
