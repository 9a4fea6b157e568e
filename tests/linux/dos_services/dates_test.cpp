// Open files and dates: open, fopen and getftime over real files, the
// clamps of DOS's date range, and today's date.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "seams/dos_seams.h"
#include "tree_search.h"

namespace {

// Checks the DOS file and clock services against real files and the host's clock. The file tests
// build a temporary tree, map it as drive C with a reset, and then reach its files through DOS
// names, so the reset has to come before any open. File times are read both through an open handle
// and through a search record, and the two must agree. The clock tests compare getdate with intdos
// function 2Ah, first on dates fixed by set_today, then on the real local date. Handles and the
// fixed date are state shared between calls until the next reset.
struct DateCase {
    const char* what;
    time_t mtime;
    // The values as DOS stores them: year counts from 1980 (1993 is 13) and tsec is in units of
    // two seconds (31 seconds is 15, 58 or 59 is 29).
    unsigned year, month, day, hour, min, tsec;
};

TEST(Dates, LastWriteTimesAndTheirClamps)
{
    const DateCase cases[] = {
        {"Earliest possible date (1980-01-01 00:00:00)", local_time(1980, 1, 1), 0, 1, 1, 0, 0, 0},
        {"Before 1980 shows as 1980-01-01 00:00:00", local_time(1979, 12, 31, 23, 59, 59), 0, 1, 1,
         0, 0, 0},
        {"The epoch is before 1980", 0, 0, 1, 1, 0, 0, 0},
        {"Odd seconds round down to two", local_time(1993, 8, 15, 13, 45, 31), 13, 8, 15, 13, 45,
         15},
        {"Leap day", local_time(2000, 2, 29, 23, 59, 58), 20, 2, 29, 23, 59, 29},
        {"Last possible date (2107-12-31 23:59:58)", local_time(2107, 12, 31, 23, 59, 59), 127, 12,
         31, 23, 59, 29},
        {"After 2107 shows as 2107-12-31 23:59:58", local_time(2108, 1, 1, 0, 0, 0), 127, 12, 31,
         23, 59, 29},
        {"Far future", static_cast<time_t>(1) << 40, 127, 12, 31, 23, 59, 29},
    };
    TempTree tree;
    // The second argument is the host directory the run starts in. It is the root of C here, so
    // the bare file names below resolve there.
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    int n = 0;
    for (const DateCase& c : cases) {
        std::string name = "F" + std::to_string(n++) + ".LOG";
        tree.file(name);
        tree.mtime(name, c.mtime);

        int16_t handle = dos::open(name.c_str(), dos::O_READ_ONLY);
        // Handles 0 to 4 are DOS's standard devices, so a file gets 5 or higher.
        ASSERT_GE(handle, 5) << c.what;
        dos::ftime ft{};
        ASSERT_EQ(dos::getftime(handle, &ft), 0) << c.what;
        EXPECT_EQ(ft.ft_year, c.year) << c.what;
        EXPECT_EQ(ft.ft_month, c.month) << c.what;
        EXPECT_EQ(ft.ft_day, c.day) << c.what;
        EXPECT_EQ(ft.ft_hour, c.hour) << c.what;
        EXPECT_EQ(ft.ft_min, c.min) << c.what;
        EXPECT_EQ(ft.ft_tsec, c.tsec) << c.what;

        // The search record carries the same words, packed as ftime is.
        dos::ffblk rec;
        ASSERT_EQ(dos::findfirst(name.c_str(), &rec, 0), 0);
        // Seven bits of year, four of month, five of day. For 15 August 1993: 13 << 9 \| 8 << 5 \|
        // 15 = 6656 + 256 + 15 = 6927.
        EXPECT_EQ(rec.ff_fdate, c.year << 9 | c.month << 5 | c.day) << c.what;
        // Five bits of hour, six of minute, five of two-second units. For 13:45:31: 13 << 11 \| 45
        // << 5 \| 15 = 26624 + 1440 + 15 = 28079.
        EXPECT_EQ(rec.ff_ftime, c.hour << 11 | c.min << 5 | c.tsec) << c.what;
        dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());  // frees handles
    }
}

TEST(Files, OpenForReadingOnly)
{
    TempTree tree;
    tree.dir("SUB");
    tree.file("SUB/CATALOG.LOG", "contents");
    tree.mtime("SUB/CATALOG.LOG", local_time(1993, 8, 15, 10, 0, 0));
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());

    dos::Stream* s = dos::fopen("SUB\\CATALOG.LOG", "r");
    EXPECT_NE(s, nullptr);
    // Either slash, any letter case and an explicit drive must lead to the same file.
    EXPECT_NE(dos::fopen("c:/sub/catalog.log", "rb"), nullptr);
    EXPECT_GE(dos::open("\\SUB\\CATALOG.LOG", dos::O_READ_ONLY), 5);
    EXPECT_EQ(dos::fopen("SUB\\CATALOG.LOG", "w"), nullptr);
    EXPECT_EQ(dos::fopen("SUB\\CATALOG.LOG", "r+"), nullptr);
    EXPECT_EQ(dos::open("SUB\\CATALOG.LOG", 2), -1) << "write access";
    EXPECT_EQ(dos::open("SUB\\CATALOG.LOG", 4), -1) << "read and write";
    EXPECT_EQ(dos::open("SUB", dos::O_READ_ONLY), -1) << "a directory";
    EXPECT_EQ(dos::open("SUB\\", dos::O_READ_ONLY), -1);
    EXPECT_EQ(dos::open("SUB\\NOSUCH.LOG", dos::O_READ_ONLY), -1);
    EXPECT_EQ(dos::open("SUB\\*.LOG", dos::O_READ_ONLY), -1) << "no wildcards";
    EXPECT_EQ(dos::fopen("NOSUCH\\CATALOG.LOG", "r"), nullptr);
    dos::ftime ft;
    // Neither a standard device's handle nor a number that was never handed out has a file time to
    // give.
    EXPECT_EQ(dos::getftime(0, &ft), -1);
    EXPECT_EQ(dos::getftime(99, &ft), -1);

    // Nothing was written.
    struct stat st;
    ASSERT_EQ(stat(tree.path("SUB/CATALOG.LOG").c_str(), &st), 0);
    // Eight is the length of "contents". A refused "w" that had still truncated the file would
    // show here, and a rewrite would show in the time below.
    EXPECT_EQ(st.st_size, 8);
    EXPECT_EQ(st.st_mtime, local_time(1993, 8, 15, 10, 0, 0));
}

TEST(Files, HandlesAreBoundedAndFreedByARestart)
{
    TempTree tree;
    tree.file("A.LOG");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    std::vector<int16_t> handles;
    // Opens the same file until the table is full; the first negative result ends the loop. The
    // assertion inside stops a run in which handles never run out.
    for (int16_t h; (h = dos::open("A.LOG", dos::O_READ_ONLY)) >= 0;) {
        handles.push_back(h);
        ASSERT_LT(handles.size(), 100u);
    }
    // Handles 5 to 19 make 15 files, which with the five standard ones fill a table of 20.
    EXPECT_EQ(handles.size(), 15u);
    EXPECT_EQ(handles.front(), 5);
    EXPECT_EQ(handles.back(), 19);
    // fopen draws on the same handles as open, so it fails too once they are used up.
    EXPECT_EQ(dos::fopen("A.LOG", "r"), nullptr);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(dos::open("A.LOG", dos::O_READ_ONLY), 5);
}

TEST(Clock, FixedDateAndWeekday)
{
    struct Case {
        const char* what;
        int16_t year;
        int8_t month, day;
        // Counted from Sunday as 0 to Saturday as 6, as function 2Ah returns it in AL.
        uint8_t weekday;
    } cases[] = {
        {"Tuesday 24 August 1993", 1993, 8, 24, 2},
        {"Leap day 2000 was a Tuesday", 2000, 2, 29, 2},
        {"1 January 1980 was a Tuesday", 1980, 1, 1, 2},
        {"31 December 2099 is a Thursday", 2099, 12, 31, 4},
        {"A Sunday", 2024, 3, 3, 0},
        {"A Saturday", 1994, 1, 1, 6},
    };
    dos::testing::reset("C=/", "/");
    for (const Case& c : cases) {
        dos::testing::set_today(c.year, c.month, c.day);
        dos::date d{};
        dos::getdate(&d);
        EXPECT_EQ(d.da_year, c.year) << c.what;
        EXPECT_EQ(d.da_mon, c.month) << c.what;
        EXPECT_EQ(d.da_day, c.day) << c.what;
        dos::REGS in{}, out{};
        in.h.ah = 0x2A;
        dos::intdos(&in, &out);
        EXPECT_EQ(out.h.al, c.weekday) << c.what;
        // Function 2Ah returns the full year in CX, not an offset from 1980, with the month in DH
        // and the day in DL.
        EXPECT_EQ(out.x.cx, static_cast<uint16_t>(c.year)) << c.what;
        EXPECT_EQ(out.h.dh, c.month) << c.what;
        EXPECT_EQ(out.h.dl, c.day) << c.what;
        // The first call left in.h.ah at 2Ah, so the block is still a valid request. The result
        // overwrites it, so the function number has to be read before anything is stored.
        dos::intdos(&in, &in);
        EXPECT_EQ(in.h.al, c.weekday) << "the same block in and out";
    }
}

TEST(Clock, RealDateIsTheLocalDate)
{
    // If the fixed-date test ran earlier in this process, this reset has to drop its date, or
    // getdate would not follow the system clock.
    dos::testing::reset("C=/", "/");
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    dos::date d{};
    dos::getdate(&d);
    if (d.da_day != tm.tm_mday) {  // midnight passed in between
        now = time(nullptr);
        localtime_r(&now, &tm);
    }
    // struct tm counts years from 1900 and months from 0, while the DOS date holds the full year
    // and months from 1.
    EXPECT_EQ(d.da_year, tm.tm_year + 1900);
    EXPECT_EQ(d.da_mon, tm.tm_mon + 1);
    EXPECT_EQ(d.da_day, tm.tm_mday);
    dos::REGS in{}, out{};
    in.h.ah = 0x2A;
    dos::intdos(&in, &out);
    EXPECT_EQ(out.h.al, tm.tm_wday);
    in.h.ah = 0x30;  // any other function is refused
    dos::intdos(&in, &out);
    // A set carry flag is how a DOS call reports failure.
    EXPECT_EQ(out.x.cflag, 1);
}

}  // namespace
