// PAINT.COM hh: sets the attribute of every cell of the text screen to the
// hex value hh and leaves characters and cursor alone, so a test can see
// which attribute the next program measures as its normal one.
#include <stdint.h>

#include "platform/realmode/realmode.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    int attr = 0;
    for (const char* p = argv[1]; *p; p++)
        attr = attr * 16 + (*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
    uint16_t page_start = dos::real::peek16(0x40, 0x4e);
    for (uint16_t i = 0; i < 80 * 25; i++) {
        uint16_t at = page_start + i * 2;
        uint16_t cell = dos::real::peek16(0xb800, at);
        dos::real::poke16(0xb800, at, (cell & 0xff) | (attr << 8));
    }
    return 0;
}
