// The program's resources as the dialog host finds them: templates that the host can build
// without overlaps outside the dialog or ambiguous IDs and mnemonics, the Save As filter text,
// and icons the backend can turn into 32 x 32 images of the classic 16 colours.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "resources/module.h"
#include "resources/templates.h"

namespace {

// The lookups below take no module argument, so the program's own module is set before each test.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { SetResourceModule(&ProgramModule()); }
};

TEST_F(ResourcesTest, EveryTemplateIsFoundByItsName) {
    const char* const names[] = {MainTemplate,   Query3Template, TaskEditTemplate,
                                 ReportTemplate, ReallyTemplate, DateTimeTemplate};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(FindTemplate(name).Name, name);
    }
    // Catches a template that was added to the module but not to the list above, which the loop
    // alone would miss.
    EXPECT_EQ(ProgramModule().Templates.size(), std::size(names));
}

TEST_F(ResourcesTest, ControlsAreWellFormedAndInsideTheClientArea) {
    for (const TDialogTemplate& dialog : ProgramModule().Templates) {
        SCOPED_TRACE(dialog.Name);
        EXPECT_NE(dialog.FontFace, nullptr);
        EXPECT_GT(dialog.PointSize, 0);
        EXPECT_FALSE(dialog.Controls.empty());
        for (const TControlTemplate& control : dialog.Controls) {
            SCOPED_TRACE(testing::Message()
                         << "control " << control.Id << " at " << control.X << "," << control.Y);
            // An empty text passes, a null one does not: the mnemonic test hands Text to strchr,
            // which needs a valid string.
            ASSERT_NE(control.Text, nullptr);
            EXPECT_GT(control.Cx, 0);
            EXPECT_GT(control.Cy, 0);
            EXPECT_GE(control.X, 0);
            EXPECT_GE(control.Y, 0);
            // The sum is the first unit past the control, so touching the edge is allowed: X 150
            // with Cx 50 fits a dialog 200 wide.
            EXPECT_LE(control.X + control.Cx, dialog.Cx);
            EXPECT_LE(control.Y + control.Cy, dialog.Cy);
        }
    }
}

TEST_F(ResourcesTest, ControlIdsAreUniqueInsideEachTemplate) {
    for (const TDialogTemplate& dialog : ProgramModule().Templates) {
        SCOPED_TRACE(dialog.Name);
        std::set<int> seen;
        for (const TControlTemplate& control : dialog.Controls) {
            // -1 is the customary ID of static controls that no code looks up, so it may repeat.
            if (control.Id != -1) {
                EXPECT_TRUE(seen.insert(control.Id).second) << "ID " << control.Id << " twice";
            }
        }
    }
}

// Alt+letter clicks the one control that carries the letter; two would make it ambiguous.
TEST_F(ResourcesTest, MnemonicsAreUniqueInsideEachTemplate) {
    for (const TDialogTemplate& dialog : ProgramModule().Templates) {
        SCOPED_TRACE(dialog.Name);
        std::map<char, int> owner;
        for (const TControlTemplate& control : dialog.Controls) {
            const char* amp = std::strchr(control.Text, '&');
            // A text without an ampersand, or with one as its last character, names no letter to
            // check.
            if (amp == nullptr || amp[1] == '\0') {
                continue;
            }
            // Alt+letter ignores case, so &R and &r must clash. The cast to unsigned char is
            // needed because tolower is undefined for negative values other than EOF.
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1])));
            // On a clash emplace keeps the earlier entry, so the message can name both controls.
            const auto [it, fresh] = owner.emplace(letter, control.Id);
            EXPECT_TRUE(fresh) << "&" << letter << " on " << it->second << " and " << control.Id;
        }
    }
}

// The field that opens with the focus is the first tab stop in template order.
TEST_F(ResourcesTest, FirstTabStopIsTheFieldThatOpensWithTheFocus) {
    const struct {
        const char* Template;
        int Id;
    } rows[] = {
        {ReallyTemplate, ReallyHoursEdit},
        {DateTimeTemplate, DateTimeMonthEdit},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Template);
        // Remains 0 if no control has WS_TABSTOP.
        int first = 0;
        for (const TControlTemplate& control : FindTemplate(row.Template).Controls) {
            if ((control.Style & WS_TABSTOP) != 0) {
                first = control.Id;
                // Without the break the last tab stop would win instead of the first.
                break;
            }
        }
        EXPECT_EQ(first, row.Id);
    }
}

// FindString takes the first string of an ID: a second one would never be shown.
TEST_F(ResourcesTest, NoTwoStringsShareAnId) {
    // One set for the whole module, unlike control IDs, which need to differ only inside their
    // template.
    std::set<unsigned> ids;
    for (const TStringResource& string : ProgramModule().Strings) {
        EXPECT_TRUE(ids.insert(string.Id).second) << "string " << string.Id << " twice";
    }
}

TEST_F(ResourcesTest, SaveAsFilterStringIsExact) {
    char buffer[256];
    const int length = LoadString(SaveAsFilterString, buffer, sizeof buffer);
    // Building the string from the returned length checks that length too. The filter is pairs of
    // label and pattern, with a bar after each part, the last one included.
    EXPECT_EQ(std::string(buffer, length), "Text File(*.TXT)|*.txt|All Files(*.*)|*.*|");
}

// The 16 colours of the classic palette; "None" is the transparent part of the icon.
const std::set<std::string> ClassicColours = {"#000000", "#800000", "#008000", "#808000", "#000080",
                                              "#800080", "#008080", "#C0C0C0", "#808080", "#FF0000",
                                              "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF",
                                              "#FFFFFF", "None"};

// An XPM is an array of strings: a header with four numbers, one line per colour, then one line
// per pixel row. With 16 colours the pixel rows are entries 17 to 48.
TEST_F(ResourcesTest, IconsAre32By32InAtMost16ClassicColours) {
    for (const char* name : {FrameIcon, ClockBarsIcon}) {
        SCOPED_TRACE(name);
        const TIconResource* icon = FindIcon(name);
        ASSERT_NE(icon, nullptr);
        int width = 0, height = 0, colours = 0, charsPerPixel = 0;
        // A number that cannot be read leaves its variable and those after it at 0, which the
        // checks below reject.
        std::istringstream(icon->Xpm[0]) >> width >> height >> colours >> charsPerPixel;
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 32);
        // The code below takes one character as the key of a colour and as one pixel, so any other
        // width must stop here.
        ASSERT_EQ(charsPerPixel, 1);
        ASSERT_GT(colours, 0);
        // None counts towards the 16 as well, since it takes a colour line like the others.
        ASSERT_LE(colours, 16);

        std::set<char> keys;
        for (int i = 1; i <= colours; ++i) {
            const std::string line = icon->Xpm[i];
            SCOPED_TRACE(line);
            // The key is cut off first because it may itself be a blank, which the stream would
            // skip: " c None" still has to give c and None.
            std::istringstream fields(line.substr(1));
            std::string visual, value;
            fields >> visual >> value;
            EXPECT_EQ(visual, "c");
            // The match is exact, so hex digits in lower case fail as well.
            EXPECT_EQ(ClassicColours.count(value), 1u);
            EXPECT_TRUE(keys.insert(line[0]).second) << "colour key used twice";
        }
        for (int row = 0; row < height; ++row) {
            // Skips the header and the colour lines; the count read from the header decides where
            // the pixels begin.
            const std::string pixels = icon->Xpm[1 + colours + row];
            SCOPED_TRACE(testing::Message() << "row " << row);
            EXPECT_EQ(pixels.size(), 32u);
            for (char pixel : pixels) {
                // Each pixel must use a key collected from the colour lines above, so those have
                // to be read first.
                EXPECT_EQ(keys.count(pixel), 1u) << "undefined colour '" << pixel << "'";
            }
        }
    }
}

}  // namespace
