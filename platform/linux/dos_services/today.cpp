// Today's date for the shared clock (platform/shared/clock.cpp): the system
// clock in local time (so faketime moves it), unless another source is
// installed.

#include <time.h>

#include "platform/dos.h"
#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/run.h"
#include "platform/shared/platform_calls.h"

namespace dos::host {

static void (*today_source)(date*) = nullptr;  // set_today_source's; null: the clock

void set_today_source(void (*source)(date* today))
{
    today_source = source;
}

}  // namespace dos::host

// Today's date: the installed source, else the clock. The run starts
// first, as at every service.
void dos::shared::local_date(date* d)
{
    host::run();
    if (host::today_source) {
        host::today_source(d);
        return;
    }
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    d->da_year = static_cast<int16_t>(tm.tm_year + 1900);
    d->da_mon = static_cast<int8_t>(tm.tm_mon + 1);
    d->da_day = static_cast<int8_t>(tm.tm_mday);
}
