// The seven console operations, over the screen model of the session.
#include "platform/console.h"

#include <stdarg.h>

#include <string>

#include "platform/common/cprintf_text.h"
#include "platform/shared/platform_calls.h"

namespace console {

void clrscr()
{
    shared::screen().clear();
    shared::output_done();
}

void gotoxy(int16_t x, int16_t y)
{
    shared::screen().move_to(x, y);
    shared::output_done();
}

// Formatted as the C library formats it (cprintf_text.h), then written
// byte by byte: the length comes from the formatter, so a %c of 0 is a
// character like any other.
int16_t cprintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    bool formatted = format_text(&text, format, args);
    va_end(args);
    if (!formatted) {
        return 0;  // a format the C library refuses writes nothing
    }
    shared::screen().write(text.data(), text.size());
    shared::output_done();
    return static_cast<int16_t>(text.size() > INT16_MAX ? INT16_MAX : text.size());
}

void highvideo()
{
    shared::Screen& screen = shared::screen();
    screen.set_attr(static_cast<uint8_t>(screen.attr() | 0x08));
}

void normvideo()
{
    shared::Screen& screen = shared::screen();
    screen.set_attr(screen.normal_attr());
}

int16_t getch()
{
    return shared::next_key();
}

int16_t getche()
{
    uint8_t code = shared::next_echoed_key();
    shared::screen().put(code);
    shared::output_done();
    return code;
}

}  // namespace console
