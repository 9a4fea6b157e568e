// The day-number formula works in single precision: every value it
// produces for the dates DOS can report (1980 to 2107) is a whole number
// well inside float's exact range.
#include "reminder/daynum.h"

#include <string.h>

#include "reminder/text.h"

float caljul(int16_t m, int16_t d, int16_t y)
{
    const double month_factor = 30.57;
    const float year_factor = 365.25f;
    const float year_offset = 395.25f;
    const float correction = 2.0f;

    // Through 32 bits first, so any month the caller passes stays defined.
    int16_t month_part = static_cast<int16_t>(static_cast<int32_t>(m * month_factor));
    int32_t year_part = static_cast<int32_t>(y * year_factor - year_offset);
    float julian = static_cast<float>(month_part + year_part + static_cast<int32_t>(d));

    // The formula runs every month on from March as if February had 30
    // days; the four-year rule alone decides the leap day (2100 counts).
    if (m > 2)
        julian = julian - (y % 4 == 0 ? 1.0f : correction);
    return julian;
}

int16_t daytohex(char* day)
{
    if (day[0] != '\0') {
        day[0] = ascii_upper(day[0]);
        for (char* p = day + 1; *p != '\0'; ++p)
            *p = ascii_lower(*p);
    }

    switch (day[0]) {
    case 'F':
        return 5;
    case 'M':
        return 1;
    case 'W':
        return 3;
    case 'S':
        if (day[1] == 'u')
            return 0;
        if (day[1] == 'a')
            return 6;
        break;
    case 'T':
        if (day[1] == 'u')
            return 2;
        if (day[1] == 'h')
            return 4;
        break;
    }
    return 5;
}

void hextoday(int16_t wkday, char* dayofweek)
{
    static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};

    // Unsigned, so a negative number is out of range too.
    if (static_cast<uint16_t>(wkday) <= 6)
        strcpy(dayofweek, names[wkday]);
}
