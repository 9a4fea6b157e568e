// Packing of last-write times.

#include "platform/host/rules/dos_time.h"

namespace dos::host {

// The last time packed: the files of a directory were often written in
// the same second, and the local time of one takes the C library longer
// than anything else about an entry. One per thread: helpers read
// directories too (prefetch.h).
static thread_local struct {
    bool valid = false;
    time_t t;
    uint16_t time_word, date_word;
} last;

static void pack_local_time(time_t t, uint16_t* time_word, uint16_t* date_word);

void pack_dos_time(time_t t, uint16_t* time_word, uint16_t* date_word)
{
    if (!last.valid || last.t != t) {
        pack_local_time(t, &last.time_word, &last.date_word);
        last.t = t;
        last.valid = true;
    }
    *time_word = last.time_word;
    *date_word = last.date_word;
}

static void pack_local_time(time_t t, uint16_t* time_word, uint16_t* date_word)
{
    struct tm tm {};
    bool ok = localtime_r(&t, &tm) != nullptr;
    int year = ok ? tm.tm_year + 1900 : (t < 0 ? 0 : 9999);
    if (year < 1980) {
        *time_word = 0;
        *date_word = 1 << 5 | 1;  // 1 January 1980
        return;
    }
    if (year > 2107) {
        *time_word = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
        *date_word = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
        return;
    }
    int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second keeps its minute
    *time_word = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | sec / 2);
    *date_word = static_cast<uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

void to_ftime(time_t t, ftime* out)
{
    uint16_t time_word, date_word;
    pack_dos_time(t, &time_word, &date_word);
    out->ft_tsec = time_word & 0x1F;
    out->ft_min = time_word >> 5 & 0x3F;
    out->ft_hour = time_word >> 11;
    out->ft_day = date_word & 0x1F;
    out->ft_month = date_word >> 5 & 0x0F;
    out->ft_year = date_word >> 9;
}

}  // namespace dos::host
