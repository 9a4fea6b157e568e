// Mirroring the screen model on an ANSI terminal.
#include "platform/linux/console/terminal_mirror.h"

#include <stdio.h>

#include <algorithm>

#include "platform/shared/glyph_utf8.h"

namespace console::host {

using shared::Cell;
using shared::glyph_utf8;
using shared::is_blank;
using shared::Screen;

namespace {

// The PC's colour numbers (blue is 1, red 4) in ANSI order (red is 1).
constexpr char kAnsiColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

constexpr const char* kAutowrapOff = "\x1b[?7l";  // the console wraps by itself
constexpr const char* kAutowrapOn = "\x1b[?7h";
constexpr const char* kCursorOff = "\x1b[?25l";  // while painting
constexpr const char* kCursorOn = "\x1b[?25h";
constexpr const char* kPenReset = "\x1b[0m";

}  // namespace

TerminalMirror::TerminalMirror(int16_t cols, int16_t rows, uint8_t normal_attr)
    : cols_(cols),
      rows_(rows),
      term_cols_(cols),
      term_rows_(rows),
      normal_(normal_attr),
      shown_(static_cast<size_t>(cols) * static_cast<size_t>(rows), Cell{0x20, normal_attr})
{
}

void TerminalMirror::on_scroll(const Screen&, const Cell*)
{
    ++scrolls_due_;
}

// Whatever scrolled before a clear is overwritten by it anyway.
void TerminalMirror::on_clear(const Screen&)
{
    clear_due_ = true;
    scrolls_due_ = 0;
}

// The pen for an attribute: the normal attribute is the terminal's own
// colours, the intensity bit is bold, anything else the 16-colour palette.
std::string TerminalMirror::sgr(uint8_t attr) const
{
    std::string s = "\x1b[0";
    if ((attr & 0x08) != 0) {
        s += ";1";
    }
    if ((attr & 0x80) != 0) {
        s += ";5";
    }
    if ((attr & 0x77) != (normal_ & 0x77)) {
        s += ";3";
        s += kAnsiColour[attr & 0x07];
        s += ";4";
        s += kAnsiColour[(attr >> 4) & 0x07];
    }
    s += 'm';
    return s;
}

void TerminalMirror::move(std::string& out, int16_t x, int16_t y)
{
    if (x == cur_x_ && y == cur_y_) {
        return;
    }
    char seq[24];
    snprintf(seq, sizeof seq, "\x1b[%d;%dH", y, x);
    out += seq;
    cur_x_ = x;
    cur_y_ = y;
}

// Scrolls are played on the terminal too, so that the rows that leave the
// top go to its scrollback; then every cell that differs is painted.
std::string TerminalMirror::update(const Screen& screen)
{
    std::string out;
    if (!started_) {
        out += kAutowrapOff;
        started_ = true;
    }
    if (!notice_.empty()) {
        return out + show_notice();
    }
    if (clear_due_) {
        out += kPenReset;
        out += "\x1b[H\x1b[2J";
        std::fill(shown_.begin(), shown_.end(), Cell{0x20, normal_});
        shown_attr_ = normal_;
        cur_x_ = 1;
        cur_y_ = 1;
        clear_due_ = false;
    }
    // Rows the terminal never showed need no scrolling: blank rows would
    // only fill its scrollback. A terminal of another height than the
    // screen's scrolls other rows than the screen does: it is painted.
    int n = term_rows_ == rows_ ? std::min<int>(scrolls_due_, last_shown_row()) : 0;
    scrolls_due_ = 0;
    if (n > 0) {
        move(out, 1, rows_);
        if (shown_attr_ != normal_) {
            out += kPenReset;
            shown_attr_ = normal_;
        }
        out.append(static_cast<size_t>(n), '\n');
        cur_x_ = 0;  // a newline may carry a carriage return with it
        size_t moved = static_cast<size_t>(n) * static_cast<size_t>(cols_);
        std::copy(shown_.begin() + static_cast<ptrdiff_t>(moved), shown_.end(), shown_.begin());
        std::fill(shown_.end() - static_cast<ptrdiff_t>(moved), shown_.end(), Cell{0x20, normal_});
    }

    bool painting = false;
    int16_t cols = visible_cols();
    int16_t rows = visible_rows();
    for (int16_t y = 1; y <= rows; ++y) {
        for (int16_t x = 1; x <= cols; ++x) {
            const Cell& want = screen.at(x, y);
            Cell& have = shown_[static_cast<size_t>(y - 1) * static_cast<size_t>(cols_) +
                                static_cast<size_t>(x - 1)];
            // A short unchanged stretch is written again, when that is
            // shorter than moving the cursor over it.
            if (want == have && !(x == cur_x_ && y == cur_y_ && want.attr == shown_attr_ &&
                                  change_ahead(screen, x, y))) {
                continue;
            }
            if (!painting) {
                out += kCursorOff;
                painting = true;
            }
            move(out, x, y);
            if (want.attr != shown_attr_) {
                out += sgr(want.attr);
                shown_attr_ = want.attr;
            }
            out += glyph_utf8(want.ch);
            have = want;
            // Without autowrap the cursor stays in the last column.
            cur_x_ = x < term_cols_ ? static_cast<int16_t>(x + 1) : int16_t{0};
        }
    }

    out.append(static_cast<size_t>(bells_due_), '\a');
    bells_due_ = 0;
    move(out, std::min(screen.x(), cols), std::min(screen.y(), rows));
    if (painting) {
        out += kCursorOn;
    }
    return out;
}

// Last row the terminal shows anything on, 0 when it is blank.
int16_t TerminalMirror::last_shown_row() const
{
    for (int16_t y = rows_; y >= 1; --y) {
        const Cell* r = &shown_[static_cast<size_t>(y - 1) * static_cast<size_t>(cols_)];
        if (std::any_of(r, r + cols_, [](const Cell& c) { return !is_blank(c.ch); })) {
            return y;
        }
    }
    return 0;
}

// The notice alone on a cleared terminal, once for each time it is due.
std::string TerminalMirror::show_notice()
{
    scrolls_due_ = 0;
    if (notice_shown_) {
        std::string bells(static_cast<size_t>(bells_due_), '\a');
        bells_due_ = 0;
        return bells;
    }
    notice_shown_ = true;
    clear_due_ = true;  // the page is painted whole when the terminal fits again
    cur_x_ = 0;
    cur_y_ = 0;
    shown_attr_ = normal_;
    return std::string(kPenReset) + "\x1b[H\x1b[2J" + notice_;
}

void TerminalMirror::resize(int16_t cols, int16_t rows, const std::string& notice)
{
    invalidate();
    term_cols_ = cols;
    term_rows_ = rows;
    notice_ = notice.substr(0, static_cast<size_t>(cols));  // one line, whatever its length
    notice_shown_ = false;
}

// Whether a cell that differs from the terminal lies within the few cells
// after column x of row y.
bool TerminalMirror::change_ahead(const Screen& screen, int16_t x, int16_t y) const
{
    constexpr int16_t kLookahead = 4;  // a cursor move costs about six bytes
    for (int16_t ahead = static_cast<int16_t>(x + 1); ahead <= cols_ && ahead <= x + kLookahead;
         ++ahead) {
        if (!(screen.at(ahead, y) ==
              shown_[static_cast<size_t>(y - 1) * static_cast<size_t>(cols_) +
                     static_cast<size_t>(ahead - 1)])) {
            return true;
        }
    }
    return false;
}

// Column 1 of the row below the last one in use, so that a shell prompt
// after the run does not overwrite the page.
std::string TerminalMirror::after_text() const
{
    int16_t last = last_shown_row();
    int16_t rows = visible_rows();
    char seq[32];
    if (notice_shown_) {
        snprintf(seq, sizeof seq, "\r\n");  // below the notice
    } else if (last < rows) {
        snprintf(seq, sizeof seq, "\x1b[%d;1H", last + 1);
    } else {
        snprintf(seq, sizeof seq, "\x1b[%d;1H\r\n", rows);
    }
    return seq;
}

std::string TerminalMirror::finish(const Screen& screen)
{
    std::string out = update(screen);
    out += restore();
    return out;
}

void TerminalMirror::invalidate()
{
    started_ = false;
    clear_due_ = true;
    scrolls_due_ = 0;
    cur_x_ = 0;
    cur_y_ = 0;
    shown_attr_ = -1;
}

std::string TerminalMirror::restore() const
{
    if (!started_) {
        return "";
    }
    std::string out = kPenReset;
    out += after_text();
    out += kAutowrapOn;
    out += kCursorOn;
    return out;
}

}  // namespace console::host
