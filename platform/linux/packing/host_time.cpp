// Packing of last-write times.

#include "platform/linux/packing/host_time.h"

namespace dos::host {

// The local day packed last: the files of a directory were mostly
// written on few days, and the local time of one takes the C library
// longer than anything else about an entry. Within a day whose first and
// last second the C library puts on that same day at 00:00:00 and
// 23:59:59 (no change of the clocks, no leap second), a time's fields are
// its distance from the day's start. One per thread: helpers read
// directories too (read_ahead.h).
static thread_local struct {
    bool valid = false;
    time_t start;  // the day's first second
    uint16_t date_word;
} day;

static void pack_local_time(time_t t, uint16_t* time_word, uint16_t* date_word);

// The day of `t` (local time `tm`) as the cache holds it, when the day
// has no change of the clocks.
static void learn_day(time_t t, const struct tm& tm, uint16_t date_word)
{
    day.valid = false;
    time_t start = t - (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
    time_t last = start + 86399;
    struct tm a {
    }, b{};
    if (!localtime_r(&start, &a) || !localtime_r(&last, &b)) {
        return;
    }
    bool same_day = a.tm_year == tm.tm_year && a.tm_yday == tm.tm_yday && b.tm_year == tm.tm_year &&
                    b.tm_yday == tm.tm_yday;
    if (same_day && a.tm_hour == 0 && a.tm_min == 0 && a.tm_sec == 0 && b.tm_hour == 23 &&
        b.tm_min == 59 && b.tm_sec == 59) {
        day.valid = true;
        day.start = start;
        day.date_word = date_word;
    }
}

void pack_dos_time(time_t t, uint16_t* time_word, uint16_t* date_word)
{
    if (day.valid && t >= day.start && t - day.start < 86400) {
        auto s = static_cast<int>(t - day.start);
        *time_word = static_cast<uint16_t>((s / 3600) << 11 | (s / 60 % 60) << 5 | (s % 60) / 2);
        *date_word = day.date_word;
        return;
    }
    pack_local_time(t, time_word, date_word);
}

static void pack_local_time(time_t t, uint16_t* time_word, uint16_t* date_word)
{
    struct tm tm {};
    bool ok = localtime_r(&t, &tm) != nullptr;
    int year = ok ? tm.tm_year + 1900 : (t < 0 ? 0 : 9999);
    Calendar when = {year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    pack_calendar(when, time_word, date_word);
    if (year >= 1980 && year <= 2107 && tm.tm_sec <= 59) {
        learn_day(t, tm, *date_word);
    }
}

void to_ftime(time_t t, ftime* out)
{
    uint16_t time_word, date_word;
    pack_dos_time(t, &time_word, &date_word);
    unpack_ftime(time_word, date_word, out);
}

}  // namespace dos::host
