// A file's time from the system, in local time as DOS packs it.
#pragma once

#include <stdint.h>

#include "platform/win32/system.h"

namespace dos::win32 {

// The time as the local clock showed it then (with that day's daylight
// saving), packed into DOS's time and date words.
void dos_time_of(const FILETIME& when, uint16_t* time_word, uint16_t* date_word);

}  // namespace dos::win32
