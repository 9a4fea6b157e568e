// The test seam over the session's scripted mode.
#include "platform/host/console/testing.h"

#include "platform/host/console/session.h"

namespace console::testing {

void reset(int16_t cols, int16_t rows)
{
    host::start_scripted(cols, rows);
}

void push_keys(const std::string& codes)
{
    host::push_scripted_keys(codes);
}

size_t keys_left()
{
    return host::scripted_keys_left();
}

// Positions count from 1. A row off the screen gives an empty string, while a row on it gives
// exactly cols() characters, trailing blanks included.
std::string row(int16_t y)
{
    const host::Screen& screen = host::screen();
    if (y < 1 || y > screen.rows()) {
        return "";
    }
    std::string text;
    for (int16_t x = 1; x <= screen.cols(); ++x) {
        text += static_cast<char>(screen.at(x, y).ch);
    }
    return text;
}

// A row of blanks and a row off the screen both come out as "", so this result cannot tell them
// apart; row() can.
std::string row_trimmed(int16_t y)
{
    std::string text = row(y);
    while (!text.empty() && host::is_blank(static_cast<uint8_t>(text.back()))) {
        text.pop_back();
    }
    return text;
}

// Off the screen the result is 0, the same as for a cell whose attribute is 0.
uint8_t attr_at(int16_t x, int16_t y)
{
    const host::Screen& screen = host::screen();
    if (x < 1 || x > screen.cols() || y < 1 || y > screen.rows()) {
        return 0;
    }
    return screen.at(x, y).attr;
}

uint8_t current_attr()
{
    return host::screen().attr();
}
int16_t cursor_x()
{
    return host::screen().x();
}
int16_t cursor_y()
{
    return host::screen().y();
}
int bells()
{
    return host::screen().bells();
}

}  // namespace console::testing
