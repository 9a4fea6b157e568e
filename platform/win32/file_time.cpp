// System file times as DOS times.
#include "platform/win32/file_time.h"

#include "platform/win32/dos_time.h"

namespace dos::win32 {

void dos_time_of(const FILETIME& when, uint16_t* time_word, uint16_t* date_word)
{
    SYSTEMTIME utc, local;
    Calendar c = {1980, 1, 1, 0, 0, 0};
    if (FileTimeToSystemTime(&when, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        c = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    pack_dos_time(c, time_word, date_word);
}

}  // namespace dos::win32
