// Packing of file times.
#include "platform/win32/dos_time.h"

namespace dos::win32 {

void pack_dos_time(const Calendar& when, uint16_t* time_word, uint16_t* date_word)
{
    if (when.year < 1980) {
        *time_word = 0;
        *date_word = 1 << 5 | 1;
        return;
    }
    // The year field has seven bits, so 2107 (1980 + 127) is the last year that fits; a later one
    // would lose its top bit in the cast.
    if (when.year > 2107) {
        *time_word = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
        *date_word = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
        return;
    }
    // Halving drops the odd second: 13:45:31 is stored as 13, 45 and 15.
    int second = when.second > 59 ? 59 : when.second;  // a leap second keeps its minute
    *time_word = static_cast<uint16_t>(when.hour << 11 | when.minute << 5 | second / 2);
    *date_word = static_cast<uint16_t>((when.year - 1980) << 9 | when.month << 5 | when.day);
}

}  // namespace dos::win32
