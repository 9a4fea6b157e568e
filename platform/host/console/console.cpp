// The seven console operations, over the screen model of this run.
#include "platform/console.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "platform/host/console/session.h"

namespace console {

void clrscr()
{
    host::screen().clear();
    host::output_done();
}

void gotoxy(int16_t x, int16_t y)
{
    host::screen().move_to(x, y);
}

namespace {

// True when every conversion in `format` is a bare %s, %d, %u, %c or %%,
// the ones the program uses, with no flag, width, precision or length.
bool plain_format(const char* format)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p != 's' && *p != 'd' && *p != 'u' && *p != 'c' && *p != '%') {
            return false;
        }
    }
    return true;
}

// Appends the decimal digits of `v`.
void append_decimal(std::string* out, unsigned long v)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out->append(p, static_cast<size_t>(end - p));
}

// A plain format (see plain_format) formatted as the C library formats it,
// without the cost of its general machinery on every line of a listing.
void format_plain(std::string* out, const char* format, va_list args)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            const char* run = p;
            while (p[1] && p[1] != '%') {
                ++p;
            }
            out->append(run, static_cast<size_t>(p - run + 1));
            continue;
        }
        switch (*++p) {
        case 's': {
            const char* text = va_arg(args, const char*);
            out->append(text ? text : "(null)");
            break;
        }
        case 'd': {
            int v = va_arg(args, int);
            if (v < 0) {
                out->push_back('-');
                append_decimal(out, 0ul - static_cast<unsigned long>(static_cast<long>(v)));
            } else {
                append_decimal(out, static_cast<unsigned long>(v));
            }
            break;
        }
        case 'u':
            append_decimal(out, va_arg(args, unsigned int));
            break;
        case 'c':
            out->push_back(static_cast<char>(static_cast<unsigned char>(va_arg(args, int))));
            break;
        default:  // '%'
            out->push_back('%');
            break;
        }
    }
}

}  // namespace

// Formatted as the C library formats it, then written byte by byte: the
// length comes from the formatter, so a %c of 0 is a character like any
// other.
int16_t cprintf(const char* format, ...)
{
    if (format && plain_format(format)) {
        std::string text;
        text.reserve(160);
        va_list args;
        va_start(args, format);
        format_plain(&text, format, args);
        va_end(args);
        host::screen().write(text.data(), text.size());
        host::output_done();
        return static_cast<int16_t>(text.size() > INT16_MAX ? INT16_MAX : text.size());
    }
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
    host::screen().write(text, static_cast<size_t>(n));
    host::output_done();
    return static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n);
}

void highvideo()
{
    host::Screen& screen = host::screen();
    screen.set_attr(static_cast<uint8_t>(screen.attr() | 0x08));
}

void normvideo()
{
    host::Screen& screen = host::screen();
    screen.set_attr(screen.normal_attr());
}

int16_t getch()
{
    return host::next_key();
}

int16_t getche()
{
    uint8_t code = host::next_echoed_key();
    host::screen().put(code);
    host::output_done();
    return code;
}

}  // namespace console
