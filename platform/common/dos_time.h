// Dates and times as DOS packs them, the same in every build: a time word
// (hours, minutes, seconds / 2) and a date word (years since 1980, month,
// day), each filled from bit 0.
#pragma once

#include <stdint.h>

#include "platform/dos.h"

namespace dos {

// A local time, field by field: the full year, month 1 to 12, day 1 to 31,
// hours, minutes and seconds (60 for a leap second).
struct Calendar {
    int year, month, day, hour, minute, second;
};

// Packs a local time. DOS has no date before 1 January 1980, which any
// earlier time becomes, nor after 2107, where a later time stops at the
// last second DOS can show, 31 December 2107 23:59:58; a leap second keeps
// its minute.
void pack_calendar(const Calendar& when, uint16_t* time_word, uint16_t* date_word);

// DOS's time and date words as the packed record.
void unpack_ftime(uint16_t time_word, uint16_t date_word, ftime* out);

}  // namespace dos
