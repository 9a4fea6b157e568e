// Today's date for the shared clock (platform/shared/clock.cpp), from the
// system's local clock.
#include "platform/shared/platform_calls.h"
#include "platform/win32/system.h"

namespace dos::shared {

void local_date(date* today)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    today->da_year = static_cast<int16_t>(now.wYear);
    today->da_mon = static_cast<int8_t>(now.wMonth);
    today->da_day = static_cast<int8_t>(now.wDay);
}

}  // namespace dos::shared
