// The DOS build's platform layer in DOSBox: start-up, console, DOS services
// and the device-error routine, through small test programs of our own.
#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_run.h"

namespace {

using dosbox::Screen;
using dosbox::Session;

#define SKIP_WITHOUT_DOSBOX()                                  \
    do {                                                       \
        if (!dosbox::available())                              \
            GTEST_SKIP() << "dosbox is not installed";         \
    } while (0)

TEST(DosBoxConsole, StartupFormatterCursorAndScrolling)
{
    SKIP_WITHOUT_DOSBOX();
    Session s;
    for (const char* p : {"SNAP.COM", "KEYS.COM", "PAINT.COM", "T_CON.COM"})
        s.add_program(dosbox::program(p));
    s.line("PAINT 9E");
    s.line("SNAP /R");
    s.line("KEYS a !3B @03 z");
    s.line("T_CON one  two\tthree /x");
    s.line("IF ERRORLEVEL 3 SNAP FINAL.TXT");
    ASSERT_TRUE(s.run()) << s.error();
    ASSERT_TRUE(s.has_file("FINAL.TXT")) << "exit status 3 did not reach the batch";

    // The key wait on row 8, before any scrolling.
    Screen wait = s.screen("SCR01.TXT");
    EXPECT_EQ(wait.row_trimmed(1), "argc=5 [one] [two] [three] [/x]");
    EXPECT_EQ(wait.row_trimmed(2), "-123|40000|Q|str|   42|42   |-0042| ab|%|-32768 n=47");
    EXPECT_EQ(wait.row_trimmed(3), "nor HIGH nor");
    EXPECT_EQ(wait.row_trimmed(4), "cEXXX");
    EXPECT_EQ(wait.row_trimmed(5), "  kept");
    EXPECT_EQ(wait.row_trimmed(8), "keys:");
    EXPECT_EQ(wait.cursor_x, 6);
    EXPECT_EQ(wait.cursor_y, 8);
    // The normal attribute is the one under the cursor at start, blink
    // cleared: 9Eh measured gives 1Eh; high video sets bit 3.
    EXPECT_EQ(wait.attr(1, 3), 0x1e);
    EXPECT_EQ(wait.attr(5, 3), 0x1e | 0x08);
    EXPECT_EQ(wait.attr(10, 3), 0x1e);
    EXPECT_EQ(wait.attr(40, 20), 0x1e) << "clrscr blanks in the current attribute";

    // Afterwards everything has moved up one row: the "\r\n" on row 25.
    Screen end = s.screen("FINAL.TXT");
    EXPECT_EQ(end.row_trimmed(1), wait.row_trimmed(2));
    EXPECT_EQ(end.row_trimmed(8), "97 0 59 3 z 122") << "a, F1 as 0 then 3Bh, Ctrl-C, z echoed";
    EXPECT_EQ(end.row_trimmed(9), std::string(77, ' ') + "ABC");
    EXPECT_EQ(end.row_trimmed(10), "DE");
    EXPECT_EQ(end.row_trimmed(24), "last");
    EXPECT_EQ(end.row_trimmed(25), "after") << "the bell takes no cell";
    EXPECT_EQ(end.attr(40, 25), 0x1e) << "the new bottom row is blank in the current attribute";
    EXPECT_EQ(end.cursor_x, 6);
    EXPECT_EQ(end.cursor_y, 25);
}

}  // namespace
