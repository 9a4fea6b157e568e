// Today's date, from the system clock in local time (so faketime moves it),
// unless another source is installed.

#include <time.h>

#include "platform/dos.h"
#include "platform/host/dos/host.h"
#include "platform/host/dos/run.h"

namespace dos::host {

static void (*today_source)(date*) = nullptr;  // set_today_source's; null: the clock

void set_today_source(void (*source)(date* today))
{
    today_source = source;
}

// Weekday of a Gregorian date, 0 = Sunday (Sakamoto's method).
static int weekday_of(int year, int month, int day)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        year--;
    }
    return (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
}

static void today(date* d, int* weekday)
{
    if (today_source) {
        today_source(d);
    } else {
        time_t now = time(nullptr);
        struct tm tm {};
        localtime_r(&now, &tm);
        d->da_year = static_cast<int16_t>(tm.tm_year + 1900);
        d->da_mon = static_cast<int8_t>(tm.tm_mon + 1);
        d->da_day = static_cast<int8_t>(tm.tm_mday);
    }
    *weekday = weekday_of(d->da_year, d->da_mon, d->da_day);
}

}  // namespace dos::host

namespace dos {

void getdate(date* datep)
{
    host::run();
    int weekday;
    host::today(datep, &weekday);
}

// Function 2Ah, get date: AL weekday, CX year, DH month, DL day. Any other
// function is refused with carry set and AX 1 (invalid function).
int16_t intdos(REGS* inregs, REGS* outregs)
{
    host::run();
    REGS regs = *inregs;
    if (regs.h.ah == 0x2A) {
        date d;
        int weekday;
        host::today(&d, &weekday);
        regs.h.al = static_cast<uint8_t>(weekday);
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
