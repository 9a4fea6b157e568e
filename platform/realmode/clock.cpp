// Today's date through INT 21h function 2Ah, and the raw call intdos.
#include "platform/dos.h"
#include "platform/realmode/realmode.h"

namespace dos {

void getdate(date* datep)
{
    real::Regs r{};
    r.ax = 0x2a00;
    real::int21(r);
    datep->da_year = static_cast<int16_t>(r.cx);
    datep->da_mon = static_cast<int8_t>(r.dx >> 8);
    datep->da_day = static_cast<int8_t>(r.dx & 0xff);
}

// Any INT 21h function whose registers fit the blocks (AX to DI); the
// carry flag comes back in cflag. The program asks only for 2Ah.
int16_t intdos(REGS* inregs, REGS* outregs)
{
    real::Regs r{inregs->x.ax, inregs->x.bx, inregs->x.cx,
                 inregs->x.dx, inregs->x.si, inregs->x.di};
    bool carry = real::int21(r);
    outregs->x.ax = r.ax;
    outregs->x.bx = r.bx;
    outregs->x.cx = r.cx;
    outregs->x.dx = r.dx;
    outregs->x.si = r.si;
    outregs->x.di = r.di;
    outregs->x.cflag = carry;
    return static_cast<int16_t>(r.ax);
}

}  // namespace dos
