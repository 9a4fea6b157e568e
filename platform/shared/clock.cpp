// Today's date for the program: getdate, and intdos's function 2Ah, over
// the platform's local date.
#include "platform/dos.h"
#include "platform/shared/platform_calls.h"

namespace dos {
namespace {

// Weekday of a Gregorian date, 0 = Sunday (Sakamoto's method).
int weekday_of(int year, int month, int day)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        year--;
    }
    return (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
}

}  // namespace

void getdate(date* datep)
{
    shared::local_date(datep);
}

// Function 2Ah, get date: AL weekday, CX year, DH month, DL day. Any other
// function is refused with carry set and AX 1 (invalid function).
int16_t intdos(REGS* inregs, REGS* outregs)
{
    REGS regs = *inregs;
    if (regs.h.ah == 0x2A) {
        date d;
        shared::local_date(&d);
        regs.h.al = static_cast<uint8_t>(weekday_of(d.da_year, d.da_mon, d.da_day));
        regs.x.cx = static_cast<uint16_t>(d.da_year);
        regs.h.dh = static_cast<uint8_t>(d.da_mon);
        regs.h.dl = static_cast<uint8_t>(d.da_day);
        regs.x.cflag = 0;
    } else {
        regs.x.ax = 1;
        regs.x.cflag = 1;
    }
    *outregs = regs;
    return static_cast<int16_t>(regs.x.ax);
}

}  // namespace dos
