// The console's rules on the screen model, through the test seam.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>

#include "platform/common/cp437.h"
#include "platform/console.h"
#include "platform/linux/console/session.h"
#include "platform/shared/glyph_utf8.h"
#include "seams/console_seams.h"

namespace ct = console::testing;

namespace {

// Writes "line N" on every row of a fresh 80 x 25 screen.
void fill_rows()
{
    for (int16_t y = 1; y <= 25; ++y) {
        console::gotoxy(1, y);
        console::cprintf("line %d", y);
    }
}

// The rows fill_rows() leaves after one scroll, and more.
std::map<int16_t, std::string> scrolled_once(std::map<int16_t, std::string> more = {})
{
    std::map<int16_t, std::string> rows;
    // Row 1 has left the screen, so row y holds the text of row y + 1. Row 25 has no entry, which
    // the output test reads as blank.
    for (int16_t y = 1; y <= 24; ++y) {
        rows[y] = "line " + std::to_string(y + 1);
    }
    for (const auto& [y, text] : more) {
        rows[y] = text;
    }
    return rows;
}

// act runs on a freshly reset 80 x 25 screen with the cursor at column 1, row 1, and the whole
// outcome is compared: rows, cursor and bell count.
struct OutputCase {
    const char* name;
    std::function<void()> act;
    std::map<int16_t, std::string> rows;  // expected trimmed rows; others blank
    int16_t x, y;                         // expected cursor
    int bells;
};

// One row per rule; clang-format would split each into a column.
// clang-format off
const OutputCase kOutputCases[] = {
    {"Characters start at the cursor",
     [] { console::gotoxy(5, 3); console::cprintf("abc"); },
     {{3, "    abc"}}, 8, 3, 0},
    {"CR goes to column 1 of the same row",
     [] { console::cprintf("abc\rX"); }, {{1, "Xbc"}}, 2, 1, 0},
    {"Lone LF goes down one row in the same column",
     [] { console::cprintf("ab\ncd"); }, {{1, "ab"}, {2, "  cd"}}, 5, 2, 0},
    {"Bell takes no cell and leaves the cursor",
     [] { console::cprintf("a\ab\a"); }, {{1, "ab"}}, 3, 1, 2},
    {"Backspace moves left and erases nothing",
     [] { console::cprintf("abc\b\bX"); }, {{1, "aXc"}}, 3, 1, 0},
    {"Backspace in column 1 stays there",
     [] { console::gotoxy(1, 2); console::cprintf("\b\bX"); }, {{2, "X"}}, 2, 2, 0},
    {"A character in column 80 moves the cursor to the next row at once",
     [] { console::gotoxy(79, 1); console::cprintf("ab"); },
     {{1, std::string(78, ' ') + "ab"}}, 1, 2, 0},
    {"Output wraps on to the next row",
     [] { console::gotoxy(80, 1); console::cprintf("abc"); },
     {{1, std::string(79, ' ') + "a"}, {2, "bc"}}, 3, 2, 0},
    {"CR LF on row 25 scrolls and leaves column 1 of a blank row 25",
     [] { fill_rows(); console::cprintf("\r\n"); },
     scrolled_once(), 1, 25, 0},
    {"Lone LF on row 25 scrolls and keeps the column",
     [] { fill_rows(); console::gotoxy(10, 25); console::cprintf("\n"); },
     scrolled_once(), 10, 25, 0},
    {"A character in column 80 of row 25 scrolls at once",
     [] { console::gotoxy(80, 25); console::cprintf("Z"); },
     {{24, std::string(79, ' ') + "Z"}}, 1, 25, 0},
    {"A long line wraps and scrolls byte by byte",
     [] { console::gotoxy(1, 25); console::cprintf("%s", std::string(170, 'x').c_str()); },
     {{23, std::string(80, 'x')}, {24, std::string(80, 'x')}, {25, std::string(10, 'x')}},
     11, 25, 0},
    {"%c of 0 writes a 0 byte as a character",
     [] { console::cprintf("a%cb", 0); }, {{1, std::string("a\0b", 3)}}, 4, 1, 0},
    {"Other control bytes are characters",
     [] { console::cprintf("\t\x1b\x7f\f\v"); }, {{1, "\t\x1b\x7f\f\v"}}, 6, 1, 0},
    {"printf conventions for %d %u %s %c with widths",
     [] { console::cprintf("%5d|%-3s|%u|%c|%%", -42, "ab", 7u, 'x'); },
     {{1, "  -42|ab |7|x|%"}}, 16, 1, 0},
    {"gotoxy(0, 24) is ignored and output goes on at the cursor",
     [] { console::gotoxy(3, 2); console::gotoxy(0, 24); console::cprintf("A"); },
     {{2, "  A"}}, 4, 2, 0},
    {"gotoxy past column 80 or row 25 is ignored",
     [] {
         // After the valid move, each call breaks a different limit: column 81, row 26, row 0,
         // then both values negative. The cursor must still be at 3, 2.
         console::gotoxy(3, 2);
         console::gotoxy(81, 1);
         console::gotoxy(1, 26);
         console::gotoxy(1, 0);
         console::gotoxy(-1, -1);
     },
     {}, 3, 2, 0},
    {"gotoxy reaches every corner",
     [] {
         console::gotoxy(80, 1); console::cprintf("1");
         console::gotoxy(1, 25); console::cprintf("2");
         // Only a move, with nothing printed: a character in this cell would scroll at once and
         // push the "1" off row 1.
         console::gotoxy(80, 25);
     },
     {{1, std::string(79, ' ') + "1"}, {25, "2"}}, 80, 25, 0},
    {"clrscr blanks every cell and homes the cursor",
     [] { fill_rows(); console::cprintf("\a"); console::clrscr(); }, {}, 1, 1, 1},
};
// clang-format on

}  // namespace

TEST(ConsoleModel, OutputRules)
{
    for (const OutputCase& c : kOutputCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh model, so text, cursor and bells of the case before do not
        // leak in.
        ct::reset();
        c.act();
        // Every row is compared, also those the case does not name, so stray output anywhere on
        // the screen fails.
        for (int16_t y = 1; y <= 25; ++y) {
            auto want = c.rows.find(y);
            EXPECT_EQ(ct::row_trimmed(y), want == c.rows.end() ? "" : want->second) << "row " << y;
        }
        EXPECT_EQ(ct::cursor_x(), c.x);
        EXPECT_EQ(ct::cursor_y(), c.y);
        EXPECT_EQ(ct::bells(), c.bells);
    }
}

TEST(ConsoleModel, CprintfReturnsBytesWritten)
{
    ct::reset();
    // The count is of bytes, not of cells filled: a, the 0 byte, b, CR and LF make 5, though CR
    // and LF take no cell.
    EXPECT_EQ(console::cprintf("a%cb\r\n", 0), 5);
    // Text far longer than a row must come through uncut; at 80 columns it covers twelve and a
    // half rows.
    EXPECT_EQ(console::cprintf("%s", std::string(1000, 'y').c_str()), 1000);
    EXPECT_EQ(console::cprintf("%s", ""), 0);
}

// Every conversion the program uses, and forms it does not, give the C
// library's bytes.
TEST(ConsoleModel, CprintfFormatsAsTheCLibraryDoes)
{
    // The C standard leaves a null %s argument undefined; "(null)" is what glibc prints.
    const char* none = nullptr;
    struct Case {
        // print returns cprintf's own result, so a single call supplies both the length and the
        // text to check.
        std::function<int16_t()> print;
        std::string expected;
    } cases[] = {
        {[] { return console::cprintf("%d|%d|%d", INT_MIN, -5, 0); },
         std::to_string(INT_MIN) + "|-5|0"},
        {[] { return console::cprintf("%u|%u", 4294967295u, 7u); }, "4294967295|7"},
        {[] { return console::cprintf("100%% %s%c", "done", '!'); }, "100% done!"},
        {[&] { return console::cprintf("[%s]", none); }, "[(null)]"},
        {[] { return console::cprintf("%5d|%-3s|%02u", 42, "a", 7u); }, "   42|a  |07"},
        {[] { return console::cprintf("%ld %x", 123456789l, 255u); }, "123456789 ff"},
    };
    for (const Case& c : cases) {
        ct::reset();
        // An expected text must fit in 80 columns and not end in a blank, because it is compared
        // below with row 1 after trimming.
        EXPECT_EQ(c.print(), static_cast<int16_t>(c.expected.size())) << c.expected;
        EXPECT_EQ(ct::row_trimmed(1), c.expected);
    }
}

TEST(ConsoleModel, RowsAreExactlyTheScreenWide)
{
    ct::reset();
    // ct::row() keeps trailing blanks, unlike ct::row_trimmed(), so it shows the real width.
    EXPECT_EQ(ct::row(1), std::string(80, ' '));
    ct::reset(40, 10);
    EXPECT_EQ(ct::row(10).size(), 40u);
}

TEST(ConsoleModel, IntensityAppliesToLaterOutputOnly)
{
    ct::reset();
    EXPECT_EQ(ct::current_attr(), 7);
    console::cprintf("a");
    console::highvideo();
    console::cprintf("b");
    console::highvideo();  // setting the bit twice changes nothing
    console::cprintf("c");
    console::normvideo();
    console::cprintf("d");
    // The attribute is stored with each cell when it is written, so switching intensity leaves
    // earlier cells alone. High intensity adds bit 0x08: 0x07 becomes 0x0F.
    EXPECT_EQ(ct::attr_at(1, 1), 7);
    EXPECT_EQ(ct::attr_at(2, 1), 0x0F);
    EXPECT_EQ(ct::attr_at(3, 1), 0x0F);
    EXPECT_EQ(ct::attr_at(4, 1), 7);
    EXPECT_EQ(ct::current_attr(), 7);
}

TEST(ConsoleModel, ClearAndScrollUseTheCurrentAttribute)
{
    ct::reset();
    console::highvideo();
    // Clearing with high intensity on gives all blanks 0x0F, which makes them distinguishable
    // below from blanks made by a scroll under attribute 7.
    console::clrscr();
    EXPECT_EQ(ct::attr_at(1, 1), 0x0F);
    EXPECT_EQ(ct::attr_at(80, 25), 0x0F);
    console::normvideo();
    console::gotoxy(1, 25);
    // The x replaces one cell of row 25 with attribute 7; the line feed then moves that row to 24
    // and fills a new row 25 with the current attribute.
    console::cprintf("x\r\n");
    EXPECT_EQ(ct::attr_at(1, 24), 7);     // the x
    EXPECT_EQ(ct::attr_at(2, 24), 0x0F);  // the old blank beside it
    EXPECT_EQ(ct::attr_at(1, 25), 7);     // the new bottom line
    EXPECT_EQ(ct::row_trimmed(25), "");
}

TEST(ConsoleModel, SmallerScreenWrapsAndScrollsAtItsOwnEdges)
{
    ct::reset(40, 10);
    console::gotoxy(40, 10);
    // The a fills column 40 of the last row, which scrolls at once and carries it to row 9; the b
    // then starts row 10 and leaves the cursor in column 2.
    console::cprintf("ab");
    EXPECT_EQ(ct::row_trimmed(9), std::string(39, ' ') + "a");
    EXPECT_EQ(ct::row_trimmed(10), "b");
    EXPECT_EQ(ct::cursor_x(), 2);
    console::gotoxy(41, 1);  // off this screen
    EXPECT_EQ(ct::cursor_x(), 2);
}

TEST(ConsoleModel, KeysComeInOrderAndExtendedKeysInTwoReads)
{
    ct::reset();
    // The length is given because the data holds a 0 byte, where a plain literal would end. The 0
    // and 'H' (72) together are the Up key.
    ct::push_keys(std::string("a\x03\r\0H", 5));
    // Codes are counted, not keys, so the extended key counts as two.
    EXPECT_EQ(ct::keys_left(), 5u);
    EXPECT_EQ(console::getch(), 'a');
    EXPECT_EQ(console::getch(), 3);
    EXPECT_EQ(console::getch(), 13);
    EXPECT_EQ(console::getch(), 0);
    EXPECT_EQ(console::getch(), 72);
    EXPECT_EQ(ct::keys_left(), 0u);
    // Reading past the queued keys throws instead of waiting for input, so a test that asks for
    // too many keys fails rather than hangs.
    EXPECT_THROW(console::getch(), ct::KeysExhausted);
    EXPECT_EQ(ct::row_trimmed(1), "");  // getch echoes nothing
}

TEST(ConsoleModel, KeyCodesAreNeverNegative)
{
    ct::reset();
    // Both bytes are negative where char is signed; getch must widen them as unsigned, or 0xFF
    // would come back as -1.
    ct::push_keys("\xff\x80");
    EXPECT_EQ(console::getch(), 255);
    EXPECT_EQ(console::getch(), 128);
}

TEST(ConsoleModel, GetcheEchoesThroughTheOutputRules)
{
    ct::reset();
    console::gotoxy(5, 3);
    // Each key is echoed as cprintf would write it, so CR, backspace and bell act on the cursor or
    // the bell count and fill no cell.
    ct::push_keys("ab\r\b\a\xdb");
    EXPECT_EQ(console::getche(), 'a');
    EXPECT_EQ(console::getche(), 'b');
    EXPECT_EQ(ct::cursor_x(), 7);
    EXPECT_EQ(console::getche(), 13);  // CR: back to column 1
    EXPECT_EQ(ct::cursor_x(), 1);
    EXPECT_EQ(console::getche(), 8);  // backspace in column 1: stays
    EXPECT_EQ(console::getche(), 7);  // bell: no cell
    EXPECT_EQ(console::getche(), 0xDB);
    // The carriage return brought the cursor to column 1, so the block lands there, with the three
    // untouched blanks of columns 2 to 4 before the "ab" written at column 5.
    EXPECT_EQ(ct::row_trimmed(3), "\xdb   ab");
    EXPECT_EQ(ct::bells(), 1);
    EXPECT_THROW(console::getche(), ct::KeysExhausted);
}

// A detached console whose key source has no more keys ends the run as
// the end of input does: the message, status 1.
TEST(ConsoleModel, DetachedConsoleWithoutKeysEndsAsAtTheEndOfInput)
{
    // EXPECT_EXIT runs the block in a child process, so neither the exit nor the detached console
    // touches the other tests. The key source returns -1 to say that it has no more keys, and the
    // message is matched against the child's standard error.
    EXPECT_EXIT(
        {
            console::host::start_detached(80, 25, [] { return -1; });
            console::getch();
        },
        ::testing::ExitedWithCode(1), "end of input while waiting for a key");
}

TEST(ConsoleModel, ResetStartsAFreshModel)
{
    ct::reset();
    // Attribute, text, cursor, bell count and key queue are all changed first, so the checks after
    // the second reset would catch any of them surviving it.
    console::highvideo();
    console::cprintf("x\a");
    ct::push_keys("k");
    ct::reset();
    EXPECT_EQ(ct::row_trimmed(1), "");
    EXPECT_EQ(ct::current_attr(), 7);
    EXPECT_EQ(ct::bells(), 0);
    EXPECT_EQ(ct::keys_left(), 0u);
    EXPECT_EQ(ct::cursor_x(), 1);
}

namespace {

struct GlyphCase {
    const char* name;
    uint8_t byte;
    const char* utf8;
};

// The sample covers both ends of the control range, ASCII, DEL and the upper half. The expected
// strings are written as code points, which the compiler encodes as UTF-8.
const GlyphCase kGlyphCases[] = {
    {"0x00 is a blank", 0x00, " "},
    {"Smiley for 0x01", 0x01, "\u263A"},
    {"Bell byte shows a bullet", 0x07, "\u2022"},
    {"Escape byte shows a left arrow", 0x1B, "\u2190"},
    {"Last control byte 0x1F", 0x1F, "\u25BC"},
    {"ASCII unchanged", 'A', "A"},
    {"DEL shows the house", 0x7F, "\u2302"},
    {"First upper byte 0x80", 0x80, "\u00C7"},
    {"e acute", 0x82, "\u00E9"},
    {"Vertical box line", 0xB3, "\u2502"},
    {"Full block", 0xDB, "\u2588"},
    {"German sharp s", 0xE1, "\u00DF"},
    {"Last byte 0xFF is a no-break space", 0xFF, "\u00A0"},
};

}  // namespace

TEST(Cp437, GlyphsOfNamedBytes)
{
    for (const GlyphCase& c : kGlyphCases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(console::shared::glyph_utf8(c.byte), c.utf8);
    }
}

// Every byte has its own glyph, and no glyph holds a byte that a terminal
// would take as a control (C0, DEL, or a C1 code point U+0080..U+009F).
TEST(Cp437, EveryByteHasADistinctPrintableGlyph)
{
    // Maps each glyph to the byte that produced it, so a repeat can name both bytes.
    std::map<std::string, int> seen;
    for (int b = 0; b < 256; ++b) {
        std::string glyph = console::shared::glyph_utf8(static_cast<uint8_t>(b));
        ASSERT_FALSE(glyph.empty()) << "byte " << b;
        for (unsigned char c : glyph) {
            // Every byte of a multi-byte UTF-8 character is 0x80 or above, so this can fail only
            // on a plain one-byte control.
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << b;
        }
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. The no-break space of byte 0xFF is C2 A0
        // and passes.
        EXPECT_FALSE(glyph.size() == 2 && static_cast<unsigned char>(glyph[0]) == 0xC2 &&
                     static_cast<unsigned char>(glyph[1]) < 0xA0)
            << "byte " << b << " is a C1 control";
        // Byte 0x00 shows the same blank as 0x20, so it is kept out of the map; otherwise the
        // space would count as a repeat.
        if (b != 0x00) {
            EXPECT_EQ(seen.count(glyph), 0u) << "byte " << b << " repeats byte " << seen[glyph];
            seen[glyph] = b;
        }
    }
}

TEST(Cp437, UnicodeMapsBackToTheUpperBytes)
{
    // The reverse lookup covers bytes 0x80 to 0xFF and gives -1 for anything else.
    EXPECT_EQ(cp437::high_byte_of(0x00E9), 0x82);
    EXPECT_EQ(cp437::high_byte_of(0x2588), 0xDB);
    EXPECT_EQ(cp437::high_byte_of(0x20AC), -1);  // the euro came later
    EXPECT_EQ(cp437::high_byte_of(0x263A), -1);  // a glyph of the control range
    // ASCII gives -1 as well, although it exists in CP437, so a caller must handle code points
    // below 0x80 before asking.
    EXPECT_EQ(cp437::high_byte_of('A'), -1);
}
