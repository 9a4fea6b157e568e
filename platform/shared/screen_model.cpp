// The console's rules for output, on the screen model.
#include "platform/shared/screen_model.h"

#include <string.h>

#include <algorithm>

namespace console::shared {

Screen::Screen(int16_t cols, int16_t rows, uint8_t normal_attr)
    : cols_(cols),
      rows_(rows),
      cells_(static_cast<size_t>(cols) * static_cast<size_t>(rows), Cell{0x20, normal_attr}),
      attr_(normal_attr),
      normal_(normal_attr),
      first_changed_(1),
      last_changed_(rows)
{
}

int16_t Screen::last_used_row() const
{
    for (int16_t y = rows_; y >= 1; --y) {
        const Cell* r = row(y);
        if (std::any_of(r, r + cols_, [](const Cell& c) { return !is_blank(c.ch); })) {
            return y;
        }
    }
    return 0;
}

void Screen::clear()
{
    if (watcher_ != nullptr) {
        watcher_->on_clear(*this);
    }
    blank_rows(0, rows_);
    x_ = 1;
    y_ = 1;
}

// A position off the screen is no error; the cursor simply stays.
void Screen::move_to(int16_t x, int16_t y)
{
    if (x < 1 || x > cols_ || y < 1 || y > rows_) {
        return;
    }
    x_ = x;
    y_ = y;
}

// Writes one byte at the cursor: four control bytes move the cursor or
// ring, every other byte is a character. The cursor never rests past the
// last column or below the last row: it wraps and scrolls at once.
void Screen::put(uint8_t b)
{
    switch (b) {
    case '\r':
        x_ = 1;
        break;
    case '\n':
        ++y_;
        break;
    case '\a':
        ++bells_;
        if (watcher_ != nullptr) {
            watcher_->on_bell();
        }
        break;
    case '\b':
        if (x_ > 1) {
            --x_;
        }
        break;
    default:
        cells_[index(x_, y_)] = Cell{b, attr_};
        changed(y_, y_);
        ++x_;
        break;
    }
    if (x_ > cols_) {
        x_ = 1;
        ++y_;
    }
    if (y_ > rows_) {
        scroll_up();
        y_ = rows_;
    }
}

static bool is_control(uint8_t b)
{
    return b == '\r' || b == '\n' || b == '\a' || b == '\b';
}

// As put() for each byte; a run of characters within one row goes in at
// once, since each moves the cursor one column and nothing else.
void Screen::write(const char* bytes, size_t n)
{
    size_t i = 0;
    while (i < n) {
        auto b = static_cast<uint8_t>(bytes[i]);
        if (is_control(b)) {
            put(b);
            ++i;
            continue;
        }
        size_t room = static_cast<size_t>(cols_ - x_);  // columns after the last of the run
        size_t run = 1;
        while (run <= room && i + run < n && !is_control(static_cast<uint8_t>(bytes[i + run]))) {
            ++run;
        }
        if (run > 1) {
            Cell* cell = &cells_[index(x_, y_)];
            for (size_t k = 0; k + 1 < run; ++k) {
                cell[k] = Cell{static_cast<uint8_t>(bytes[i + k]), attr_};
            }
            x_ = static_cast<int16_t>(x_ + run - 1);
            changed(y_, y_);
        }
        put(static_cast<uint8_t>(
            bytes[i + run - 1]));  // the last one wraps and scrolls as put does
        i += run;
    }
}

bool Screen::take_changes(int16_t* first, int16_t* last)
{
    if (first_changed_ > last_changed_) {
        return false;
    }
    *first = first_changed_;
    *last = last_changed_;
    first_changed_ = static_cast<int16_t>(rows_ + 1);
    last_changed_ = 0;
    return true;
}

// The top row leaves; the new bottom row is blank in the current attribute.
void Screen::scroll_up()
{
    if (watcher_ != nullptr) {
        watcher_->on_scroll(*this, row(1));
    }
    std::copy(cells_.begin() + cols_, cells_.end(), cells_.begin());
    blank_rows(rows_ - 1, 1);
    changed(1, rows_);
}

// Blanks `count` rows from row `first` + 1 in the current attribute.
void Screen::blank_rows(int16_t first, int16_t count)
{
    changed(static_cast<int16_t>(first + 1), static_cast<int16_t>(first + count));
    Cell* row = cells_.data() + static_cast<size_t>(first) * static_cast<size_t>(cols_);
    for (int16_t x = 0; x < cols_; ++x) {
        row[x] = Cell{0x20, attr_};
    }
    for (int16_t y = 1; y < count; ++y) {
        memcpy(row + static_cast<size_t>(y) * static_cast<size_t>(cols_), row,
               static_cast<size_t>(cols_) * sizeof(Cell));
    }
}

}  // namespace console::shared
