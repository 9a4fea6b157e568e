// Dates and times as DOS packs them: a time word (hours, minutes, seconds
// / 2) and a date word (years since 1980, month, day).
#pragma once

#include <stdint.h>

namespace dos::win32 {

struct Calendar {
    int year, month, day, hour, minute, second;
};

// Packs a local time. DOS has no date before 1 January 1980, which any
// earlier time becomes, nor after 2107, where a later time stops at the
// last second of that year.
void pack_dos_time(const Calendar& when, uint16_t* time_word, uint16_t* date_word);

}  // namespace dos::win32
