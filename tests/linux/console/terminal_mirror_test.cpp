// The terminal mirror's output for given screens, in-process.
#include "platform/linux/console/terminal_mirror.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/shared/glyph_utf8.h"
#include "platform/shared/screen_model.h"

using console::host::TerminalMirror;
using console::shared::Screen;

namespace {

struct Mirrored {
    Screen screen{80, 25, 7};
    TerminalMirror mirror{80, 25, 7};
    Mirrored() { screen.watch(&mirror); }
    void text(const std::string& t) { screen.write(t.data(), t.size()); }
    std::string update() { return mirror.update(screen); }
};

bool contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

// The terminal's output with every sequence of the forms the mirror uses
// (ESC [ params final) removed; fails on any other control byte.
std::string text_only(const std::string& out)
{
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == 0x1B) {
            EXPECT_LT(i + 1, out.size());
            EXPECT_EQ(out[i + 1], '[') << "escape at " << i;
            size_t j = i + 2;
            while (j < out.size() &&
                   ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?')) {
                ++j;
            }
            EXPECT_LT(j, out.size());
            EXPECT_NE(std::string("HJmlh").find(out[j]), std::string::npos)
                << "sequence ends in " << out[j];
            i = j;
            continue;
        }
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "control byte " << int(c) << " at " << i;
        text += out[i];
    }
    return text;
}

}  // namespace

TEST(TerminalMirror, FirstUpdateClearsAndPaintsTheScreen)
{
    Mirrored m;
    m.text("Hi there");
    m.screen.move_to(5, 7);
    std::string out = m.update();
    EXPECT_EQ(out.rfind("\x1b[?7l", 0), 0u) << "autowrap goes off first";
    EXPECT_TRUE(contains(out, "\x1b[H\x1b[2J"));
    EXPECT_TRUE(contains(out, "Hi there")) << "a blank between words is no cursor jump";
    EXPECT_TRUE(contains(out, "\x1b[7;5H\x1b[?25h")) << "cursor where the model has it";
    EXPECT_FALSE(contains(out, "\x1b[?1049h")) << "no alternate screen";
}

TEST(TerminalMirror, WritesOnlyWhatChanged)
{
    Mirrored m;
    m.text("Hello");
    m.update();
    EXPECT_EQ(m.update(), "");
    m.screen.move_to(40, 10);
    m.text("X");
    std::string out = m.update();
    EXPECT_TRUE(contains(out, "\x1b[10;40HX"));
    EXPECT_FALSE(contains(out, "Hello"));
    EXPECT_FALSE(contains(out, "\x1b[2J"));
}

TEST(TerminalMirror, ClearIsPlayedOnTheTerminal)
{
    Mirrored m;
    m.text("old");
    m.update();
    m.screen.clear();
    m.text("new");
    std::string out = m.update();
    EXPECT_TRUE(contains(out, "\x1b[2J"));
    EXPECT_TRUE(contains(out, "new"));
}

// Every byte but the four control bytes reaches the terminal as its glyph
// and nothing else: no byte of the screen can send a control sequence.
TEST(TerminalMirror, EveryByteIsAGlyphAndNeverAControl)
{
    Mirrored m;
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == '\n' || b == '\a' || b == '\b') {
            continue;
        }
        m.screen.put(static_cast<uint8_t>(b));
        expected += console::shared::glyph_utf8(static_cast<uint8_t>(b));
    }
    std::string text = text_only(m.update());
    // Cells are painted in screen order; the 252 bytes fill rows 1 to 4.
    // Blanks on a cleared terminal may or may not be painted.
    std::erase(text, ' ');
    std::erase(expected, ' ');
    EXPECT_EQ(text, expected);
}

struct AttrCase {
    const char* name;
    uint8_t attr;
    const char* sgr;
};

const AttrCase kAttrCases[] = {
    {"Normal attribute in the terminal's own colours", 0x07, ""},
    {"High intensity of the normal attribute is bold", 0x0F, "\x1b[0;1m"},
    {"Yellow on blue: brown with intensity on blue", 0x1E, "\x1b[0;1;33;44m"},
    {"Red on black", 0x04, "\x1b[0;31;40m"},
    {"Black on light grey", 0x70, "\x1b[0;30;47m"},
    {"Blink bit", 0x87, "\x1b[0;5m"},
};

TEST(TerminalMirror, AttributesAsPens)
{
    for (const AttrCase& c : kAttrCases) {
        SCOPED_TRACE(c.name);
        Mirrored m;
        m.update();
        m.screen.set_attr(c.attr);
        m.text("x");
        std::string out = m.update();
        std::string expect = std::string(c.sgr) + "x";
        EXPECT_TRUE(contains(out, expect)) << out;
        if (*c.sgr == '\0') {
            EXPECT_FALSE(contains(out, "m")) << "no pen change for the normal attribute";
        }
    }
}

TEST(TerminalMirror, BellRingsAtTheUpdate)
{
    Mirrored m;
    m.update();
    m.text("\a\a");
    EXPECT_EQ(m.update(), "\a\a");
    EXPECT_EQ(m.update(), "");
}

// Scrolls go to the terminal as newlines on its last row, so the rows
// that leave the top reach its scrollback; then only the new row paints.
TEST(TerminalMirror, ScrollsAreNewlinesAtTheBottom)
{
    Mirrored m;
    for (int n = 1; n <= 25; ++n) {
        m.screen.move_to(1, static_cast<int16_t>(n));
        m.text("row " + std::to_string(n));
    }
    m.update();
    m.text("\r\n\r\nnew");
    std::string out = m.update();
    EXPECT_EQ(out.rfind("\x1b[25;1H\n\n", 0), 0u) << out;
    EXPECT_TRUE(contains(out, "new"));
    EXPECT_FALSE(contains(out, "row ")) << "rows that moved are not painted again";
}

// After a clear the terminal is blank: scrolling it would only put blank
// rows into its scrollback.
TEST(TerminalMirror, ScrollsAfterAClearArePaintedNotPlayed)
{
    Mirrored m;
    m.text("old page");
    m.update();
    m.screen.clear();
    for (int n = 1; n <= 30; ++n) {
        m.text("line " + std::to_string(n) + "\r\n");
    }
    std::string out = m.update();
    EXPECT_FALSE(contains(out, "\n")) << out;
    EXPECT_TRUE(contains(out, "line 30"));
    EXPECT_FALSE(contains(out, "line 6")) << "line 6 scrolled off before the update";
}

TEST(TerminalMirror, FinishLeavesTheCursorAfterTheTextAndModesBack)
{
    Mirrored m;
    m.text("one\r\ntwo\r\nthree");
    m.screen.move_to(1, 1);
    std::string out = m.mirror.finish(m.screen);
    EXPECT_TRUE(contains(out, "three"));
    std::string tail = "\x1b[0m\x1b[4;1H\x1b[?7h\x1b[?25h";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(TerminalMirror, FinishOnAFullLastRowMovesBelowIt)
{
    Mirrored m;
    m.screen.move_to(1, 25);
    m.text("last");
    std::string out = m.mirror.finish(m.screen);
    EXPECT_TRUE(contains(out, "\x1b[25;1H\r\n\x1b[?7h")) << out;
}

// On a terminal resized to another size than the screen's, the screen is
// painted whole at its top left, as much of it as fits, and the cursor
// stays on the terminal; scrolls, whose rows would not line up, are
// painted rather than played.
TEST(TerminalMirror, ResizedTerminalIsPaintedWithinItsSize)
{
    Mirrored m;
    for (int n = 1; n <= 25; ++n) {
        m.screen.move_to(1, static_cast<int16_t>(n));
        m.text("row " + std::to_string(n));
    }
    m.update();
    m.mirror.resize(80, 24, "");
    m.text("\r\n");  // row 1 leaves; row 25 moves up to the terminal's last row
    std::string out = m.update();
    EXPECT_TRUE(contains(out, "\x1b[H\x1b[2J")) << "painted whole: " << out;
    EXPECT_FALSE(contains(out, "\n")) << out;
    EXPECT_TRUE(contains(out, "\x1b[24;1Hrow 25")) << out;
    EXPECT_FALSE(contains(out, "\x1b[25;")) << "nothing below the terminal: " << out;
}

// A terminal too small for the screens shows the notice alone, once; the
// screen goes on changing unseen and comes back whole with a resize that
// brings no notice.
TEST(TerminalMirror, NoticeStandsInForThePageUntilTheTerminalFits)
{
    Mirrored m;
    m.text("page");
    m.update();
    m.mirror.resize(60, 20, "qor: too small");
    EXPECT_EQ(text_only(m.update()), "qor: too small");
    m.text(" more");
    EXPECT_EQ(m.update(), "") << "nothing is painted over the notice";
    m.mirror.resize(80, 25, "");
    std::string out = m.update();
    EXPECT_TRUE(contains(out, "\x1b[2J")) << out;
    EXPECT_EQ(text_only(out), "page more");
}
