// The text console as the program sees it: an 80 x 25 screen of cells
// (a character byte and an attribute byte each), a cursor, a current text
// attribute, and a keyboard. Coordinates are 1-based, column first.
//
// This header is the whole interface, which each of the three builds
// implements: the Linux program (platform/linux/) over a terminal, or a
// plain transcript when output is not a terminal; QOR.EXE
// (platform/win32/) over a console buffer, or the same transcript; QOR.COM
// (platform/realmode/) over the BIOS video service and video memory. The
// first two share the screen model of platform/shared/.
#pragma once

#include <stdint.h>

namespace console {

// Every cell becomes a blank in the current attribute; cursor to 1,1.
void clrscr();

// Cursor to column x, row y; a position outside the screen is ignored.
void gotoxy(int16_t x, int16_t y);

// printf-style output at the cursor in the current attribute. Understands
// %s, %d, %u, %c (with the usual flags and widths on the host). "\r" goes to
// column 1, "\n" down one row in the same column, "\a" rings the bell, a
// backspace moves one column left; every other byte is a character. Returns
// the number of bytes written.
int16_t cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets the intensity bit (bit 3) of the current attribute.
void highvideo();

// The current attribute becomes the normal one (measured at start).
void normvideo();

// Waits for a key, no echo. 0 to 255; an extended key gives 0 and then its
// scan code at the next read. Ctrl-C is code 3 and stops nothing.
int16_t getch();

// As getch, then echoes the code as cprintf would write it.
int16_t getche();

}  // namespace console
