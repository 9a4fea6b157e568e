// The console's rules for output, on the screen model.
#include "platform/win32/screen.h"

#include <string.h>

namespace console::win32 {

// Turns a stream of bytes into a grid of cells and a cursor. put stores characters, wraps and
// scrolls, while changed widens one span of rows that take_changes hands over and empties. The
// watcher is called before a scroll or clear overwrites the cells.
Screen::Screen(uint8_t normal_attr) : attr_(normal_attr), normal_(normal_attr)
{
    for (int16_t y = 1; y <= kRows; y++)
        blank_row(y);
}

int16_t Screen::last_used_row() const
{
    for (int16_t y = kRows; y >= 1; y--) {
        for (int16_t x = 0; x < kCols; x++) {
            // Only the character counts: a row of coloured spaces is still blank.
            if (!is_blank(cells_[y - 1][x].ch))
                return y;
        }
    }
    return 0;
}

void Screen::clear()
{
    if (events_)
        events_->on_clear(*this);
    for (int16_t y = 1; y <= kRows; y++)
        blank_row(y);
    x_ = 1;
    y_ = 1;
}

void Screen::move_to(int16_t x, int16_t y)
{
    if (x < 1 || x > kCols || y < 1 || y > kRows)
        return;
    x_ = x;
    y_ = y;
}

void Screen::put(uint8_t b)
{
    switch (b) {
    case '\r':
        x_ = 1;
        break;
    case '\n':
        y_++;
        break;
    case '\a':
        bells_++;
        break;
    case '\b':
        if (x_ > 1)
            x_--;
        break;
    default:
        cells_[y_ - 1][x_ - 1] = Cell{b, attr_};
        changed(y_);
        x_++;
        break;
    }
    // Keeps the cursor on the grid for the next put: a character at column 80, row 25 gives 81,
    // then column 1, row 26, a scroll and row 25.
    if (x_ > kCols) {
        x_ = 1;
        y_++;
    }
    if (y_ > kRows) {
        scroll_up();
        y_ = kRows;
    }
}

void Screen::write(const char* bytes, size_t n)
{
    for (size_t i = 0; i < n; i++)
        put(static_cast<uint8_t>(bytes[i]));
}

bool Screen::take_changes(int16_t* first, int16_t* last)
{
    if (first_changed_ > last_changed_)
        return false;
    *first = first_changed_;
    *last = last_changed_;
    // Empty span, 26 to 0: the next changed(y) sets both ends to y.
    first_changed_ = kRows + 1;
    last_changed_ = 0;
    return true;
}

int Screen::take_bells()
{
    int n = bells_;
    bells_ = 0;
    return n;
}

void Screen::changed(int16_t y)
{
    if (y < first_changed_)
        first_changed_ = y;
    if (y > last_changed_)
        last_changed_ = y;
}

void Screen::blank_row(int16_t y)
{
    for (int16_t x = 0; x < kCols; x++)
        cells_[y - 1][x] = Cell{0x20, attr_};
    changed(y);
}

// The top row leaves; the new bottom row is blank in the current attribute.
void Screen::scroll_up()
{
    if (events_)
        events_->on_scroll(cells_[0]);
    // Source and destination overlap, hence memmove.
    memmove(cells_[0], cells_[1], sizeof(Cell) * kCols * (kRows - 1));
    blank_row(kRows);
    // With row 25 marked by blank_row, this spans every row, as all have moved.
    changed(1);
}

}  // namespace console::win32
