// KEYS.COM: queues keystrokes in the BIOS keyboard buffer (INT 16h
// function 05h), for the next program of a DOSBox test to read. One key
// per argument:
//   x     the character x
//   @hh   the character with hex code hh (@0D is Enter, @03 Ctrl-C)
//   !hh   an extended key with scan code hh (!3B is F1)
// The BIOS buffer holds 15 keys. Exit status 1 when one did not fit.
#include <stdint.h>
#include <string.h>

namespace {

int hex_value(const char* s)
{
    int v = 0;
    for (int i = 0; i < 2; i++) {
        char c = s[i];
        v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
}

bool store_key(uint8_t scan, uint8_t ascii)
{
    uint16_t ax = 0x0500;
    uint16_t cx = (scan << 8) | ascii;
    asm volatile("int $0x16" : "+a"(ax) : "c"(cx) : "cc");
    return (ax & 0xff) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        bool stored;
        if (a[0] == '@' && strlen(a) == 3)
            stored = store_key(0, hex_value(a + 1));
        else if (a[0] == '!' && strlen(a) == 3)
            stored = store_key(hex_value(a + 1), 0);
        else
            stored = store_key(0, a[0]);
        if (!stored)
            status = 1;
    }
    return status;
}
