// SETDATE.COM year month day: sets DOS's date (INT 21h function 2Bh), so
// a DOSBox test runs on a day of its choosing. Exit status 1 when DOS
// refused the date.
#include <stdint.h>
#include <stdlib.h>

#include "platform/realmode/realmode.h"

int main(int argc, char** argv)
{
    if (argc < 4)
        return 1;
    dos::real::Regs r{};
    r.ax = 0x2b00;
    r.cx = atoi(argv[1]);
    r.dx = (atoi(argv[2]) << 8) | atoi(argv[3]);
    dos::real::int21(r);
    return (r.ax & 0xff) == 0 ? 0 : 1;
}
