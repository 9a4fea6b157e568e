// The screen model: 80 x 25 cells (a character byte and an attribute byte
// each), a cursor and a current attribute, with the console's rules for
// every byte written. What shows it (a console buffer, a transcript) reads
// the cells and hears of what leaves them: rows scrolled off the top, and
// pages ended by a clear.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace console::win32 {

constexpr int16_t kCols = 80;
constexpr int16_t kRows = 25;

struct Cell {
    uint8_t ch;
    uint8_t attr;
};

class Screen;

class ScreenEvents {
  public:
    virtual ~ScreenEvents() = default;
    // Row 1 is about to scroll off the top.
    virtual void on_scroll(const Cell* row) = 0;
    // The screen is about to be cleared; it still shows the old page.
    virtual void on_clear(const Screen& screen) = 0;
};

class Screen {
  public:
    explicit Screen(uint8_t normal_attr);

    int16_t x() const { return x_; }
    int16_t y() const { return y_; }
    uint8_t attr() const { return attr_; }
    uint8_t normal_attr() const { return normal_; }
    void set_attr(uint8_t attr) { attr_ = attr; }
    // Row y (1-based), kCols cells.
    const Cell* row(int16_t y) const { return cells_[y - 1]; }
    // The last row holding anything but blanks; 0 for a blank screen.
    int16_t last_used_row() const;

    void watch(ScreenEvents* events) { events_ = events; }

    // Every cell blank in the current attribute, cursor to 1,1.
    void clear();
    // Cursor to column x, row y; a place off the screen changes nothing.
    void move_to(int16_t x, int16_t y);
    // One byte: "\r", "\n", "\a" and backspace move the cursor or ring,
    // every other byte is a character; the cursor wraps past column 80 and
    // the screen scrolls below row 25 at once.
    void put(uint8_t b);
    void write(const char* bytes, size_t n);

    // The rows changed since the last call, first to last (1-based); false
    // when none changed.
    bool take_changes(int16_t* first, int16_t* last);
    // Bells rung since the last call.
    int take_bells();

  private:
    void changed(int16_t y);
    void blank_row(int16_t y);
    void scroll_up();

    Cell cells_[kRows][kCols];
    int16_t x_ = 1;  // cursor, 1-based
    int16_t y_ = 1;
    uint8_t attr_;    // attribute of the next character
    uint8_t normal_;  // attribute measured at start
    int16_t first_changed_ = 1;
    int16_t last_changed_ = kRows;  // all rows are new at first
    int bells_ = 0;
    ScreenEvents* events_ = nullptr;
};

// A blank cell: the console writes 0x20, a %c of 0 leaves 0x00.
inline bool is_blank(uint8_t ch)
{
    return ch == 0x20 || ch == 0x00;
}

}  // namespace console::win32
