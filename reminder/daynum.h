// Day numbers and weekday names for the backup status check.
#pragma once

#include <stdint.h>

// Day number of a date (m 1-12, d 1-31, y the full year): consecutive days
// from 1901 through 2099 have consecutive numbers, so the days between two
// dates are one subtraction. Always a whole number.
float caljul(int16_t m, int16_t d, int16_t y);

// Weekday number (0 Sunday .. 6 Saturday) of a weekday name by its first two
// letters; anything else is Friday. Rewrites the caller's string in place:
// first letter upper case, the others lower case.
int16_t daytohex(char* day);

// Writes the English name of weekday wkday (0 Sunday .. 6 Saturday) into
// dayofweek (at least 10 bytes); any other number leaves it untouched.
void hextoday(int16_t wkday, char* dayofweek);
