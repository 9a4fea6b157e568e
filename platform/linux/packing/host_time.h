// Host times as DOS packs them.
#pragma once

#include <stdint.h>
#include <time.h>

#include "platform/common/dos_time.h"
#include "platform/dos.h"

namespace dos::host {

// A time in local time as DOS's time and date words. DOS dates run from
// 1980 to 2107: an earlier time shows as 1 January 1980 00:00:00, a later
// one as 31 December 2107 23:59:58.
void pack_dos_time(time_t t, uint16_t* time_word, uint16_t* date_word);

// The same into the packed record.
void to_ftime(time_t t, ftime* out);

}  // namespace dos::host
