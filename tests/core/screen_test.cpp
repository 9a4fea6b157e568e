/*
 * Reads back an 80 by 25 text screen to check the centring, title and key-pause helpers and the
 * usage screen. A test that draws starts from qortest::fresh_console, whose string holds the keys
 * to be typed, and then compares text, attributes, cursor and bells. Code that may end the program
 * or wait for a key that is not there runs inside qortest::run, whose exited flag tells an exit
 * from a stop at a pause. expect_usage_screen describes the whole usage screen once, for the
 * direct call to introduction and for the command lines that lead there.
 */
#include "reminder/screen.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/console.h"
#include "qor_main.h"
#include "support/in_process.h"

namespace {

using console::testing::attr_at;
using console::testing::cursor_x;
using console::testing::cursor_y;
using console::testing::row;
using console::testing::row_trimmed;

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kHigh = 0x0F;

TEST(Center, ColumnOfACentredText)
{
    // The columns equal (80 - len) / 2, cut toward zero: 25 gives 55 / 2 = 27, 81 gives -1 / 2 =
    // 0, and 82 is the first length to reach -1. Screen columns count from 1, so 0 and below name
    // no cell.
    const struct {
        int16_t len, column;
    } table[] = {{25, 27}, {37, 21}, {48, 16}, {73, 3},  {78, 1},
                 {79, 0},  {80, 0},  {81, 0},  {82, -1}, {83, -1}};
    for (const auto& row : table)
        EXPECT_EQ(center(row.len), row.column) << "length " << row.len;
}

TEST(Opening, WritesTheTitleUnchangedOnItsRow)
{
    qortest::fresh_console();
    // The percent sign would not survive if the title were used as a format string. Nine
    // characters start at column (80 - 9) / 2 = 35, after 34 blanks.
    opening("100% sure", 7);
    EXPECT_EQ(row_trimmed(7), std::string(34, ' ') + "100% sure");
}

TEST(Opening, TooLongForACentreStaysWhereTheCursorIs)
{
    qortest::fresh_console();
    console::gotoxy(5, 3);
    std::string text(79, 'x');
    opening(text.c_str(), 10);  // column 0 lies outside the screen
    // From column 5 the row has room for 76 characters; the other 3 of the 79 wrap to row 4.
    EXPECT_EQ(row(3).substr(4, 76), std::string(76, 'x'));
    EXPECT_EQ(row(4).substr(0, 3), "xxx");
    EXPECT_EQ(row_trimmed(10), "");
}

TEST(Pressanykey, AnyKeyLeavesABlankScreenInTheNormalAttribute)
{
    qortest::fresh_console("k");
    console::cprintf("text before the pause");
    console::highvideo();  // still on when the pause starts
    pressanykey();
    EXPECT_EQ(console::testing::keys_left(), 0u);
    for (int16_t y = 1; y <= 25; ++y)
        EXPECT_EQ(row_trimmed(y), "") << y;
    // This cell held the prompt's first letter, so it shows that the clearing also removed the
    // high intensity.
    EXPECT_EQ(attr_at(27, 24), kNormal);
    EXPECT_EQ(cursor_x(), 1);
    EXPECT_EQ(cursor_y(), 1);
    EXPECT_EQ(console::testing::current_attr(), kNormal);
}

TEST(Pressanykey, AnExtendedKeyLeavesItsScanCodeForTheNextRead)
{
    // The explicit length keeps the leading zero byte, at which a plain literal would end.
    qortest::fresh_console(std::string("\0H", 2));  // Up: 0, then scan code 72
    pressanykey();
    EXPECT_EQ(console::testing::keys_left(), 1u);
    EXPECT_EQ(console::getch(), 72);
}

TEST(Pressanykey, PromptOverAFullScreenTouchesOnlyItsColumns)
{
    qortest::fresh_console();  // no key: the pause is seen while it waits
    for (int16_t y = 1; y <= 24; ++y) {
        console::gotoxy(1, y);
        // Row 24 gets 79 characters, so its column 80 stays blank: the expected row is 26 + 25 +
        // 28 cells and one space.
        console::cprintf("%s", std::string(y == 24 ? 79 : 80, '#').c_str());
    }
    console::highvideo();
    auto end = qortest::run([] { pressanykey(); });
    EXPECT_FALSE(end.exited);
    std::string expected =
        std::string(26, '#') + "Press Any Key To Continue" + std::string(28, '#') + " ";
    EXPECT_EQ(row(24), expected);
    for (int16_t x = 1; x <= 80; ++x)
        EXPECT_EQ(attr_at(x, 24), (x >= 27 && x <= 51) ? kHigh : kNormal) << x;
    EXPECT_EQ(row(23), std::string(80, '#'));
    EXPECT_EQ(console::testing::current_attr(), kNormal);
}

// The usage screen's rows: text, first column, intensity.
struct UsageRow {
    int16_t line;
    int16_t column;
    bool high;
    const char* text;
};

// The columns are those center gives: the 47 characters of the first line start at (80 - 47) / 2 =
// 16.
const UsageRow kUsage[] = {
    {5, 16, true, "Usage:     qor <catalog name> <day> <#> <drive>"},
    {6, 6, false, "Where <catalog name> is the path to the backup catalog, <day> is the"},
    {7, 5, false, "day of the week you want to do your backups, <#> is the number of days"},
    {8, 3, false, "permitted between backups, and <drive> is the logical drive to be checked"},
    {9, 11, false, "For best results, invoke QOR from your AUTOEXEC.BAT file."},
    {11, 8, true, "AUTOEXEC.BAT Example:  qor c:\\pcbackup\\pcbackup.log Saturday 7 C"},
    {13, 17, true, "Command line usage:    c:> qor /<drive letter>"},
    {14, 10, true, "(will give list of files not backed up on designated drive)"},
    {16, 21, false, "DOS BACKUP users should read QOR.DOC."},
};

void expect_usage_screen()
{
    // Row 2: the title with the version and the build date and time.
    std::string title = row_trimmed(2);
    EXPECT_EQ(title.substr(0, 38), "          QOR - Ostrevane Version 2.6 ")
        << qortest::screen_dump();
    EXPECT_EQ(title.size(), 38u + 11 + 1 + 8);
    // The compiler's date pads a day below 10 with a blank, so the day's first place may be a
    // space.
    EXPECT_TRUE(std::regex_match(title.substr(38),
                                 std::regex(R"([A-Z][a-z]{2} [ 123]\d \d{4} \d\d:\d\d:\d\d)")))
        << "build date and time, as in \"Aug 14 1993 14:31:32\": " << title;
    for (int16_t x = 11; x <= 58; ++x)
        EXPECT_EQ(attr_at(x, 2), kNormal);

    bool used[26] = {};
    used[2] = true;
    for (const auto& r : kUsage) {
        used[r.line] = true;
        std::string text = r.text;
        std::string expected = std::string(r.column - 1, ' ') + text;
        EXPECT_EQ(row_trimmed(r.line), expected) << "row " << r.line;
        for (int16_t x = r.column; x < r.column + static_cast<int16_t>(text.size()); ++x)
            EXPECT_EQ(attr_at(x, r.line), r.high ? kHigh : kNormal)
                << "row " << r.line << " col " << x;
    }
    for (int16_t y = 1; y <= 25; ++y) {
        if (!used[y]) {
            EXPECT_EQ(row_trimmed(y), "") << "row " << y;
        }
    }
    EXPECT_EQ(console::testing::bells(), 1);
    // The last line starts at column 21 and has 37 characters, which leaves the cursor at 21 + 37
    // = 58.
    EXPECT_EQ(cursor_x(), 58);
    EXPECT_EQ(cursor_y(), 16);
    EXPECT_EQ(console::testing::current_attr(), kNormal);
}

TEST(Introduction, UsageScreenCellByCell)
{
    qortest::fresh_console();
    dos::testing::reset(nullptr);
    auto end = qortest::run([] { introduction(); });
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    expect_usage_screen();
}

TEST(Main, EveryOtherCommandLineShowsTheUsageScreen)
{
    // Four arguments would be a full check, so the counts here go around four. In the last line
    // the slash is not the first character, so it is not the drive-letter form.
    const std::vector<std::vector<std::string>> lines = {
        {"qor"},
        {"qor", "c:\\cat.log"},
        {"qor", "c:\\cat.log", "Saturday"},
        {"qor", "c:\\cat.log", "Saturday", "7"},
        {"qor", "c:\\cat.log", "Saturday", "7", "C", "extra"},
        {"qor", "x/c"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(args.size());
        qortest::fresh_console();
        dos::testing::reset(nullptr);
        auto end = qortest::run([&] { qortest::run_qor(args); });
        ASSERT_TRUE(end.exited);
        EXPECT_EQ(end.status, 0);
        expect_usage_screen();
    }
}

}  // namespace
