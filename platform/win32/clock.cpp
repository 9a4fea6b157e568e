// Today's date from the system's local clock, and the raw call intdos.
#include "platform/dos.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"

namespace dos {

void getdate(date* datep)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    datep->da_year = static_cast<int16_t>(now.wYear);
    datep->da_mon = static_cast<int8_t>(now.wMonth);
    datep->da_day = static_cast<int8_t>(now.wDay);
}

// Function 2Ah, get date: AL weekday (0 = Sunday, as the system counts
// too), CX year, DH month, DL day. Any other function is refused with
// carry set and AX 1 (invalid function).
int16_t intdos(REGS* inregs, REGS* outregs)
{
    REGS regs = *inregs;
    if (regs.h.ah == 0x2A) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        regs.h.al = static_cast<uint8_t>(now.wDayOfWeek);
        regs.x.cx = now.wYear;
        regs.h.dh = static_cast<uint8_t>(now.wMonth);
        regs.h.dl = static_cast<uint8_t>(now.wDay);
        regs.x.cflag = 0;
    } else {
        regs.x.ax = 1;
        regs.x.cflag = 1;
    }
    *outregs = regs;
    return static_cast<int16_t>(regs.x.ax);
}

}  // namespace dos
