// The seven console operations, over the screen model of this run.
#include "platform/console.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "platform/win32/session.h"

namespace console {

void clrscr()
{
    win32::screen().clear();
    win32::output_done();
}

void gotoxy(int16_t x, int16_t y)
{
    win32::screen().move_to(x, y);
    win32::output_done();
}

// Formatted by the C library, then written byte by byte: the length comes
// from the formatter, so a %c of 0 is a character like any other.
int16_t cprintf(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return 0;  // a format the C library refuses writes nothing
    }
    std::string large;
    const char* text = small;
    if (static_cast<size_t>(n) >= sizeof small) {
        large.resize(static_cast<size_t>(n) + 1);
        vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);
    win32::screen().write(text, static_cast<size_t>(n));
    win32::output_done();
    return static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n);
}

void highvideo()
{
    win32::Screen& screen = win32::screen();
    screen.set_attr(static_cast<uint8_t>(screen.attr() | 0x08));
}

void normvideo()
{
    win32::Screen& screen = win32::screen();
    screen.set_attr(screen.normal_attr());
}

int16_t getch()
{
    return win32::next_key();
}

int16_t getche()
{
    uint8_t code = win32::next_echoed_key();
    win32::screen().put(code);
    win32::output_done();
    return code;
}

}  // namespace console
