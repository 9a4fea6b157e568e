/*
 * Checks the conversion of dates to day numbers and of weekday names to and from numbers. Day
 * numbers are compared with an independent count built from the Gregorian leap rule, one day at a
 * time, and then with a table that reaches past the years where both agree. The weekday tests work
 * on writable buffers, because both functions deliver text through the caller's memory.
 */
#include "reminder/daynum.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool is_gregorian_leap(int y)
{
    // 2000 is a leap year because 400 divides it; 1900 and 2100 are not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int m, int y)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table directly.
    return m == 2 && is_gregorian_leap(y) ? 29 : days[m - 1];
}

// Day count of the proleptic Gregorian calendar, 1 January of year 1 = 1.
long gregorian_day(int y, int m, int d)
{
    // For 1 January 1901 the years give 1900 * 365 + 460 leap days = 693960, and the day makes it
    // 693961.
    long n = 0;
    for (int yy = 1; yy < y; ++yy)
        n += is_gregorian_leap(yy) ? 366 : 365;
    for (int mm = 1; mm < m; ++mm)
        n += days_in_month(mm, y);
    return n + d;
}

TEST(Caljul, ConsecutiveDaysFrom1901Through2099)
{
    float previous = caljul(1, 1, 1901);
    long gregorian = gregorian_day(1901, 1, 1);
    // The two counts differ by a constant 15, so this date is 693976. Numbers of this size are
    // below 2^24, where a float holds each integer exactly, so equality is a sound test.
    ASSERT_EQ(previous, static_cast<float>(gregorian + 15));
    // Within these years a leap day every fourth year matches the Gregorian rule; 1900 and 2100
    // would break the match.
    for (int y = 1901; y <= 2099; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= days_in_month(m, y); ++d) {
                // The first day already seeded both counters; counting it again would shift the
                // comparison by one.
                if (y == 1901 && m == 1 && d == 1)
                    continue;
                float current = caljul(m, d, y);
                ++gregorian;
                ASSERT_EQ(current, previous + 1) << y << "-" << m << "-" << d;
                ASSERT_EQ(current, static_cast<float>(gregorian + 15)) << y << "-" << m << "-" << d;
                previous = current;
            }
        }
    }
}

struct WorkedValue {
    const char* name;
    int16_t m, d, y;
    float expected;
};

TEST(Caljul, WorkedValuesAndTheFourYearRule)
{
    const WorkedValue table[] = {
        {"Earliest DOS date (1980-01-01)", 1, 1, 1980, 722830},
        {"Leap day 1992", 2, 29, 1992, 727272},
        {"Day after a leap day", 3, 1, 1992, 727273},
        {"Last day of a leap year", 12, 31, 1992, 727578},
        {"First day of a common year", 1, 1, 1993, 727579},
        {"End of February, common year", 2, 28, 1993, 727637},
        {"March after a common February", 3, 1, 1993, 727638},
        {"Mid-August 1993", 8, 14, 1993, 727804},
        {"Last day before 2000", 12, 31, 1999, 730134},
        {"Year 2000 begins", 1, 1, 2000, 730135},
        {"Last day of 2099", 12, 31, 2099, 766659},
        {"Year 2100 counts as leap year: 28 February", 2, 28, 2100, 766718},
        {"Year 2100 counts as leap year: 29 February", 2, 29, 2100, 766719},
        {"Year 2100 counts as leap year: 1 March", 3, 1, 2100, 766720},
        {"Latest DOS date (2107-12-31)", 12, 31, 2107, 769581},
        {"Month 0 adds no month part and no correction", 0, 0, 1980, 722799},
    };
    for (const auto& row : table)
        EXPECT_EQ(caljul(row.m, row.d, row.y), row.expected) << row.name;
}

struct DayName {
    const char* name;
    const char* text;
    int16_t expected;
    const char* rewritten;
};

TEST(Daytohex, FirstTwoLettersDecideAndTheStringIsRewritten)
{
    const DayName table[] = {
        {"Full name", "Saturday", 6, "Saturday"},
        {"Upper case", "SATURDAY", 6, "Saturday"},
        {"Two letters", "sa", 6, "Sa"},
        {"Abbreviation", "sat", 6, "Sat"},
        {"Inverted case", "tUESDAY", 2, "Tuesday"},
        {"Th is Thursday", "Th", 4, "Th"},
        {"Wednesday by one letter", "wed", 3, "Wed"},
        {"Monday", "monday", 1, "Monday"},
        {"Sunday", "SUN", 0, "Sun"},
        {"Friday", "fri", 5, "Fri"},
        {"Lone S is Friday", "s", 5, "S"},
        {"Lone T is Friday", "T", 5, "T"},
        {"No weekday is Friday", "xyz", 5, "Xyz"},
        {"Empty string is Friday", "", 5, ""},
        {"Only letters change case", "T1-X", 5, "T1-x"},
    };
    for (const auto& row : table) {
        // A fresh copy for each row, since the call changes the text in place and a literal must
        // not be written to.
        std::string buf = row.text;
        // A result of 5 does not prove a Friday: unrecognised and empty text give it too.
        EXPECT_EQ(daytohex(buf.data()), row.expected) << row.name;
        EXPECT_STREQ(buf.c_str(), row.rewritten) << row.name;
    }
}

TEST(Hextoday, NamesInRangeAndLeavesTheBufferOtherwise)
{
    const char* names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday"};
    for (int16_t n = 0; n <= 6; ++n) {
        // Nine letters and the terminator fill the buffer, exactly the room "Wednesday" needs.
        char buf[10] = "untouched";
        hextoday(n, buf);
        EXPECT_STREQ(buf, names[n]);
    }
    // 7 and -1 lie just outside the valid range on either side.
    for (int16_t n : {7, -1, 255, -32768}) {
        char buf[10] = "untouched";
        hextoday(n, buf);
        EXPECT_STREQ(buf, "untouched") << n;
    }
}

}  // namespace
