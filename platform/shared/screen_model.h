// The screen model: the single source of truth of what the console shows,
// on a Linux terminal and in the Windows console alike. Whatever mirrors
// it (a terminal, a console buffer, a transcript) reads its cells and
// hears of what leaves them: rows scrolled off the top, pages ended by a
// clear, bells.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace console::shared {

struct Cell {
    uint8_t ch;
    uint8_t attr;
    bool operator==(const Cell&) const = default;
};

class Screen;

// What a mirror needs to hear of besides the cells themselves: rows leave
// at the top, clears end a page, bells have no cell.
class ScreenWatcher {
  public:
    virtual ~ScreenWatcher() = default;
    // Row 1 is about to scroll off the top; cells holds its cols cells.
    virtual void on_scroll(const Screen& screen, const Cell* cells) = 0;
    // The screen is about to be cleared; it still shows the old page.
    virtual void on_clear(const Screen& screen) = 0;
    virtual void on_bell() {}
};

// A cols x rows grid of cells with a cursor and a current attribute, and
// the console's rules for every byte written to it.
class Screen {
  public:
    Screen(int16_t cols, int16_t rows, uint8_t normal_attr);

    int16_t cols() const { return cols_; }
    int16_t rows() const { return rows_; }
    int16_t x() const { return x_; }
    int16_t y() const { return y_; }
    uint8_t attr() const { return attr_; }
    uint8_t normal_attr() const { return normal_; }
    int bells() const { return bells_; }
    // Cell at column x, row y, both 1-based and on the screen.
    const Cell& at(int16_t x, int16_t y) const { return cells_[index(x, y)]; }
    const Cell* row(int16_t y) const { return &cells_[index(1, y)]; }
    // Last row holding anything but blanks, 0 for a blank screen.
    int16_t last_used_row() const;

    void watch(ScreenWatcher* watcher) { watcher_ = watcher; }

    void clear();
    void move_to(int16_t x, int16_t y);
    void set_attr(uint8_t attr) { attr_ = attr; }
    void put(uint8_t b);
    void write(const char* bytes, size_t n);

    // The rows changed since the last call, first to last (1-based); false
    // when none changed. Every row is new at first.
    bool take_changes(int16_t* first, int16_t* last);

  private:
    size_t index(int16_t x, int16_t y) const
    {
        return static_cast<size_t>(y - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(x - 1);
    }
    void scroll_up();
    void blank_rows(int16_t first, int16_t count);
    void changed(int16_t first, int16_t last)
    {
        first_changed_ = first < first_changed_ ? first : first_changed_;
        last_changed_ = last > last_changed_ ? last : last_changed_;
    }

    int16_t cols_;
    int16_t rows_;
    std::vector<Cell> cells_;  // row by row from the top
    int16_t x_ = 1;            // cursor column, 1..cols
    int16_t y_ = 1;            // cursor row, 1..rows
    uint8_t attr_;             // attribute of the next character
    uint8_t normal_;           // attribute measured at start
    int bells_ = 0;            // bells rung since the start
    int16_t first_changed_;    // rows changed since take_changes, first
    int16_t last_changed_;     // and last; first > last: none
    ScreenWatcher* watcher_ = nullptr;
};

// A blank cell: the console writes 0x20, a %c of 0 leaves 0x00.
inline bool is_blank(uint8_t ch)
{
    return ch == 0x20 || ch == 0x00;
}

}  // namespace console::shared
