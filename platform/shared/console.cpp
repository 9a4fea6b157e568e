// The seven console operations, over the screen model of the session.
#include "platform/console.h"

#include <stdarg.h>

#include <string>

#include "platform/common/cprintf_text.h"
#include "platform/shared/platform_calls.h"

namespace console {

void clrscr()
{
    hosted::screen().clear();
    hosted::output_done();
}

void gotoxy(int16_t x, int16_t y)
{
    hosted::screen().move_to(x, y);
    hosted::output_done();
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
    hosted::screen().write(text.data(), text.size());
    hosted::output_done();
    return static_cast<int16_t>(text.size() > INT16_MAX ? INT16_MAX : text.size());
}

void highvideo()
{
    hosted::Screen& screen = hosted::screen();
    screen.set_attr(static_cast<uint8_t>(screen.attr() | 0x08));
}

void normvideo()
{
    hosted::Screen& screen = hosted::screen();
    screen.set_attr(screen.normal_attr());
}

int16_t getch()
{
    return hosted::next_key();
}

int16_t getche()
{
    uint8_t code = hosted::next_echoed_key();
    hosted::screen().put(code);
    hosted::output_done();
    return code;
}

}  // namespace console
