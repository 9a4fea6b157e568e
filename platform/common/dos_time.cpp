// Packing and unpacking of DOS's time and date words.
#include "platform/common/dos_time.h"

namespace dos {

void pack_calendar(const Calendar& when, uint16_t* time_word, uint16_t* date_word)
{
    if (when.year < 1980) {
        *time_word = 0;
        *date_word = 1 << 5 | 1;  // 1 January 1980
        return;
    }
    // The year has 7 bits, 0 to 127 for 1980 to 2107; a later one would overflow the word.
    if (when.year > 2107) {
        *time_word = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
        *date_word = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
        return;
    }
    // A leap second would pack as 30, past the last valid value, 29. Halving drops odd seconds: 31
    // is stored as 15 and reads back as 30.
    int second = when.second > 59 ? 59 : when.second;
    *time_word = static_cast<uint16_t>(when.hour << 11 | when.minute << 5 | second / 2);
    *date_word = static_cast<uint16_t>((when.year - 1980) << 9 | when.month << 5 | when.day);
}

// Fields stay in DOS's units: ft_tsec counts two-second steps and ft_year counts from 1980.
void unpack_ftime(uint16_t time_word, uint16_t date_word, ftime* out)
{
    out->ft_tsec = time_word & 0x1F;
    out->ft_min = time_word >> 5 & 0x3F;
    out->ft_hour = time_word >> 11;
    out->ft_day = date_word & 0x1F;
    out->ft_month = date_word >> 5 & 0x0F;
    out->ft_year = date_word >> 9;
}

}  // namespace dos
