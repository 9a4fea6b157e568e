/*
 * Runs a DOS search to its end and collects the entries as text, and turns local calendar fields
 * into Unix time for the tests.
 */
#include "tree_search.h"

#include <stdio.h>

std::vector<std::string> find_all(const std::string& pattern, int16_t attrib, bool with_attrib)
{
    std::vector<std::string> names;
    dos::ffblk rec;
    // A nonzero result ends the loop, so a pattern without a match gives an empty list.
    for (int done = dos::findfirst(pattern.c_str(), &rec, attrib); done == 0;
         done = dos::findnext(&rec)) {
        std::string name = rec.ff_name;
        if (with_attrib) {
            char hex[8];
            snprintf(hex, sizeof hex, " %02x", rec.ff_attrib);
            name += hex;
        }
        names.push_back(name);
    }
    return names;
}

time_t local_time(int year, int month, int day, int hour, int min, int sec)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // Lets mktime decide whether daylight saving applies.
    tm.tm_isdst = -1;
    return mktime(&tm);
}
