// The console of the DOS build: characters go straight into text video
// memory, the cursor and scrolling through the BIOS video service (INT 10h),
// keys through DOS console input. No output goes through DOS, so the
// device-error hook may print while a DOS call is interrupted.
#include "platform/console.h"

#include <stdarg.h>
#include <stdint.h>

#include "platform/realmode/realmode.h"

namespace {

constexpr uint16_t kBiosData = 0x40;
constexpr uint16_t kBiosColumns = 0x4a;    // word: columns of the text mode
constexpr uint16_t kBiosPageStart = 0x4e;  // word: offset of the active page
constexpr uint16_t kBiosLastRow = 0x84;    // byte: rows - 1 (EGA and later)
constexpr uint8_t kMonochromeMode = 7;
constexpr uint8_t kIntensity = 0x08;
constexpr uint8_t kBlink = 0x80;

struct Screen {
    bool measured;        // the fields below are valid
    uint16_t segment;     // B800h colour text memory, B000h monochrome
    uint16_t page_start;  // offset of the active page in it
    uint8_t page;         // the active page, for the BIOS calls
    int16_t cols, rows;   // size of the text screen
    int16_t x, y;         // cursor, 1-based
    uint8_t attr;         // current attribute
    uint8_t normal_attr;  // attribute under the cursor at start, no blink
};

Screen screen;  // the one text screen

// Offset in video memory of the cell at column x, row y.
uint16_t cell_offset(int16_t x, int16_t y)
{
    return screen.page_start + ((y - 1) * screen.cols + (x - 1)) * 2;
}

// Measures the screen the first time the console is used: the mode and
// page from the BIOS, the size from its data area, the cursor from the
// BIOS and the normal attribute from the cell under the cursor.
void measure()
{
    if (screen.measured)
        return;
    dos::real::Regs r{};
    r.ax = 0x0f00;
    dos::real::int10(r);
    uint8_t mode = r.ax & 0xff;
    screen.page = r.bx >> 8;
    screen.segment = mode == kMonochromeMode ? 0xb000 : 0xb800;
    screen.page_start = dos::real::peek16(kBiosData, kBiosPageStart);
    screen.cols = dos::real::peek16(kBiosData, kBiosColumns);
    if (screen.cols == 0)
        screen.cols = 80;
    uint8_t last_row = dos::real::peek8(kBiosData, kBiosLastRow);
    screen.rows = last_row != 0 ? last_row + 1 : 25;

    r = {};
    r.ax = 0x0300;
    r.bx = screen.page << 8;
    dos::real::int10(r);
    screen.x = (r.dx & 0xff) + 1;
    screen.y = (r.dx >> 8) + 1;
    if (screen.x > screen.cols || screen.y > screen.rows)
        screen.x = screen.y = 1;

    uint16_t cell = dos::real::peek16(screen.segment, cell_offset(screen.x, screen.y));
    screen.normal_attr = (cell >> 8) & ~kBlink;
    screen.attr = screen.normal_attr;
    screen.measured = true;
}

// Puts the hardware cursor where the console's cursor is.
void place_cursor()
{
    dos::real::Regs r{};
    r.ax = 0x0200;
    r.bx = screen.page << 8;
    r.dx = ((screen.y - 1) << 8) | (screen.x - 1);
    dos::real::int10(r);
}

// Scrolls the whole screen up by lines (0 clears it), the new lines blank
// in the current attribute.
void scroll_up(uint8_t lines)
{
    dos::real::Regs r{};
    r.ax = 0x0600 | lines;
    r.bx = screen.attr << 8;
    r.cx = 0;
    r.dx = ((screen.rows - 1) << 8) | (screen.cols - 1);
    dos::real::int10(r);
}

void ring_bell()
{
    dos::real::Regs r{};
    r.ax = 0x0e07;
    r.bx = screen.page << 8;
    dos::real::int10(r);
}

// Writes one byte as the console writes every byte: the control bytes
// move the cursor or ring, every other byte becomes a character in the
// current attribute; then the cursor wraps past the last column and the
// screen scrolls below the last row.
void put_byte(uint8_t c)
{
    switch (c) {
    case '\r':
        screen.x = 1;
        break;
    case '\n':
        screen.y++;
        break;
    case '\a':
        ring_bell();
        break;
    case '\b':
        if (screen.x > 1)
            screen.x--;
        break;
    default:
        dos::real::poke16(screen.segment, cell_offset(screen.x, screen.y), (screen.attr << 8) | c);
        screen.x++;
        break;
    }
    if (screen.x > screen.cols) {
        screen.x = 1;
        screen.y++;
    }
    if (screen.y > screen.rows) {
        scroll_up(1);
        screen.y = screen.rows;
    }
}

// Output of one cprintf call, counting the bytes written.
struct Writer {
    int16_t count;

    void put(char c)
    {
        put_byte(static_cast<uint8_t>(c));
        count++;
    }

    // text of len bytes in a field of width, on the left when left_align.
    void field(const char* text, int len, int width, bool left_align, char pad)
    {
        if (!left_align) {
            for (int i = len; i < width; i++)
                put(pad);
        }
        for (int i = 0; i < len; i++)
            put(text[i]);
        if (left_align) {
            for (int i = len; i < width; i++)
                put(' ');
        }
    }
};

int text_length(const char* s, int precision)
{
    int len = 0;
    while (s[len] && (precision < 0 || len < precision))
        len++;
    return len;
}

}  // namespace

namespace console {

void clrscr()
{
    measure();
    scroll_up(0);
    screen.x = screen.y = 1;
    place_cursor();
}

void gotoxy(int16_t x, int16_t y)
{
    measure();
    if (x < 1 || x > screen.cols || y < 1 || y > screen.rows)
        return;
    screen.x = x;
    screen.y = y;
    place_cursor();
}

// A small printf: %s, %d, %u, %c and %%, with the '-' and '0' flags, a
// width and, for %s, a precision. Anything else is written as it stands.
int16_t cprintf(const char* format, ...)
{
    measure();
    va_list args;
    va_start(args, format);
    Writer out{0};
    for (const char* p = format; *p; p++) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        const char* directive = p++;
        bool left_align = false;
        char pad = ' ';
        for (;; p++) {
            if (*p == '-')
                left_align = true;
            else if (*p == '0')
                pad = '0';
            else
                break;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            for (p++; *p >= '0' && *p <= '9'; p++)
                precision = precision * 10 + (*p - '0');
        }
        char digits[12];
        char* end = digits + sizeof digits;
        char* start = end;
        switch (*p) {
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s)
                s = "(null)";
            out.field(s, text_length(s, precision), width, left_align, ' ');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            out.field(&c, 1, width, left_align, ' ');
            break;
        }
        case 'd':
        case 'u': {
            int value = va_arg(args, int);
            bool negative = *p == 'd' && value < 0;
            unsigned magnitude =
                negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            do {
                *--start = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude);
            if (negative && pad == '0' && !left_align) {
                out.put('-');
                width--;
            } else if (negative) {
                *--start = '-';
            }
            out.field(start, end - start, width, left_align, left_align ? ' ' : pad);
            break;
        }
        case '%':
            out.put('%');
            break;
        default:  // not understood: written as it stands
            for (; directive <= p && *directive; directive++)
                out.put(*directive);
            if (!*p)
                p--;
            break;
        }
    }
    va_end(args);
    place_cursor();
    return out.count;
}

void highvideo()
{
    measure();
    screen.attr |= kIntensity;
}

void normvideo()
{
    measure();
    screen.attr = screen.normal_attr;
}

// DOS console input without echo and without the Ctrl-C check (INT 21h
// function 07h); DOS itself hands an extended key over as 0, then its scan
// code at the next call.
int16_t getch()
{
    dos::real::Regs r{};
    r.ax = 0x0700;
    dos::real::int21(r);
    return r.ax & 0xff;
}

int16_t getche()
{
    int16_t c = getch();
    measure();
    put_byte(static_cast<uint8_t>(c));
    place_cursor();
    return c;
}

}  // namespace console
