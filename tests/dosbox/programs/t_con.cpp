// T_CON.COM: exercises the start-up and the console of the DOS build; the
// DOSBox test compares the screen it leaves and the screen at its key
// reads. Rows:
//   1  argc and the arguments in brackets
//   2  the formatter
//   3  high and normal video
//   4  "\r" and backspace
//   5  gotoxy out of range leaves the cursor
//   6  argv[0], the program's path from the environment
//   9  the key codes read (after the key wait of row 8)
//  10  "ABCDE" from column 78 wraps onto row 11
//  25  scrolled: the last line, then "\r\n" scrolls once
#include <stdint.h>

#include "platform/console.h"
#include "platform/dos.h"

int main(int argc, char** argv)
{
    console::clrscr();
    console::cprintf("argc=%d", argc);
    for (int i = 1; i < argc; i++)
        console::cprintf(" [%s]", argv[i]);

    console::gotoxy(1, 2);
    int16_t n = console::cprintf("%d|%u|%c|%s|%5d|%-5d|%05d|%3s|%%|%d", -123, 40000u, 'Q', "str",
                                 42, 42, -42, "ab", static_cast<int16_t>(-32768));
    console::cprintf(" n=%d", n);

    console::gotoxy(1, 3);
    console::cprintf("nor ");
    console::highvideo();
    console::cprintf("HIGH");
    console::highvideo();
    console::normvideo();
    console::cprintf(" nor");

    console::gotoxy(1, 4);
    console::cprintf("XXXXX\rab\b\bcd\b");
    console::cprintf("%c", 'E');

    console::gotoxy(3, 5);
    console::gotoxy(0, 24);
    console::gotoxy(81, 1);
    console::gotoxy(1, 26);
    console::cprintf("kept");
    console::gotoxy(1, 6);
    console::cprintf("argv0=%s", argv[0]);

    console::gotoxy(1, 8);
    console::cprintf("keys:");
    int16_t a = console::getch();
    int16_t b = console::getch();
    int16_t c = console::getch();
    int16_t d = console::getch();
    console::gotoxy(1, 9);
    console::cprintf("%d %d %d %d ", a, b, c, d);
    int16_t e = console::getche();
    console::cprintf(" %d", e);

    console::gotoxy(78, 10);
    console::cprintf("ABCDE");

    console::gotoxy(1, 25);
    console::cprintf("last\r\n");
    console::cprintf("after\a");
    dos::exit(3);
}
