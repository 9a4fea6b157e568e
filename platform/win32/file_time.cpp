// System file times as DOS times.
#include "platform/win32/file_time.h"

#include "platform/common/dos_time.h"

namespace dos::win32 {

namespace {

// The time zone, read once: the system would read it again for every
// file, which a walk of thousands of files feels.
const TIME_ZONE_INFORMATION* time_zone()
{
    static TIME_ZONE_INFORMATION zone;
    static const bool known = GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
    return known ? &zone : nullptr;
}

}  // namespace

void dos_time_of(const FILETIME& when, uint16_t* time_word, uint16_t* date_word)
{
    SYSTEMTIME utc, local;
    Calendar c = {1980, 1, 1, 0, 0, 0};
    if (FileTimeToSystemTime(&when, &utc) &&
        SystemTimeToTzSpecificLocalTime(time_zone(), &utc, &local))
        c = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    pack_calendar(c, time_word, date_word);
}

}  // namespace dos::win32
