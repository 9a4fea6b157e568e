// The full check, run in-process over real directory trees with a fixed
// date. A run stops at its first key pause (no keys are given), where the
// outcome's screen is complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qor_main.h"
#include "support/in_process.h"
#include "support/tree.h"

namespace {

using console::testing::attr_at;
using console::testing::bells;
using console::testing::row_trimmed;

// The 26 blanks put the prompt's first letter in column 27, the cell whose attribute is checked as
// attr_at(27, 24). They are part of the comparison, so a prompt that moved sideways fails too.
const std::string kPrompt = std::string(26, ' ') + "Press Any Key To Continue";

// Filled by position, so {1993, 8, 15} is 15 August 1993; changing the order of the fields would
// silently change every date in the tests.
struct Date {
    int16_t year;
    int8_t month, day;
};

// The tree lives as long as one test, while the console, drives and date are set anew in check().
// A test may therefore run the check several times, but files from an earlier run stay unless it
// removes them.
class FullCheck : public ::testing::Test {
  protected:
    // Drive C and D are folders of the tree; the run starts in C:\WORK.
    void SetUp() override
    {
        // C:\WORK has to exist before check() names it as the starting directory.
        tree.dir("c/WORK");
        tree.dir("d");
    }

    // Takes the arguments without the program name and gives back how the run ended: exited is
    // false when it stopped at a key pause, and status counts only when it is true. The vector is
    // taken by value, so the insertion below leaves the caller's table row alone.
    qortest::RunEnd check(std::vector<std::string> args, Date today,
                          const std::string& cwd = "c/WORK")
    {
        std::string map = "C=" + tree.path("c") + ";D=" + tree.path("d");
        // Screen, drives and date are set before the program starts. Without a fresh console, rows
        // and bells of an earlier run in the same test would be counted with this one's.
        qortest::fresh_console();
        dos::testing::reset(map.c_str(), tree.path(cwd).c_str());
        dos::testing::set_today(today.year, today.month, today.day);
        args.insert(args.begin(), "qor");
        return qortest::run([&] { qortest::run_qor(args); });
    }

    // The default 0x20 is the archive bit alone, an ordinary file. The date is set after the file
    // is made, since creating it stamps it with the present time.
    void catalog(const std::string& rel, Date d, int attrib = 0x20)
    {
        tree.file(rel, attrib);
        tree.date(rel, d.year, d.month, d.day);
    }

    qortest::TempTree tree;
};

// Tells the no-catalog outcome by its two message lines and the prompt. It does not look at the
// bells; the test of missing catalogs counts those itself.
bool shows_no_catalog()
{
    return row_trimmed(1) == "No Current Back-Up Catalog Exists" &&
           row_trimmed(2) == "Hard Disk Should be Backed Up NOW!!!!!!!" &&
           row_trimmed(24) == kPrompt;
}

TEST_F(FullCheck, TypicalRunShowsTheOverdueScreen)
{
    catalog("c/PCBACKUP/PCBACKUP.LOG", {1993, 8, 15});
    // From 8/15 to 8/24 is 9 days, more than the 7 permitted, and Tuesday is not the scheduled
    // Saturday, so the overdue message is the one expected. The lower-case path must still find
    // the upper-case name.
    auto end = check({"c:\\pcbackup\\pcbackup.log", "Saturday", "7", "C"}, {1993, 8, 24});
    // An assertion, not an expectation: if the program exited, the screen is not the one the
    // following rows describe.
    ASSERT_FALSE(end.exited) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(1), "");
    EXPECT_EQ(row_trimmed(2), " Today is Tuesday, 8/24/1993");
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/15/1993");
    EXPECT_EQ(row_trimmed(4), "");
    EXPECT_EQ(row_trimmed(5), " It has been 9 days since the last backup.  Back up NOW!!!");
    EXPECT_EQ(row_trimmed(24), kPrompt);
    // attr_at takes the column first. Column 2 of row 5 is the message's first letter, after its
    // leading blank.
    EXPECT_EQ(attr_at(2, 5), 0x07);
    EXPECT_EQ(attr_at(27, 24), 0x0F);
    EXPECT_EQ(bells(), 1);
}

// One row per decision boundary: the date lines always show; what follows
// them tells the outcome.
struct Boundary {
    const char* name;
    Date today;
    Date backup;
    const char* day;
    // Kept as text because the reading of the number is itself tested, as with "7days" and "abc".
    const char* days;
    const char* row5;  // nullptr: informational (no message, the follow-up's pause)
    // Only the scheduled-day message runs on to a second line; nullptr and "" both stand for a
    // blank row here.
    const char* row6;
};

TEST_F(FullCheck, DecisionBoundaries)
{
    // The rows together fix this order: more days than permitted is overdue, even on the scheduled
    // weekday; otherwise the scheduled weekday gives the reminder unless the difference is 0;
    // otherwise there is no message. With 7 permitted, 8/15 to 8/23 is 8 days and overdue, while
    // 8/15 to 8/22 is 7 and brings the reminder only if the day given is Sunday.
    const Boundary table[] = {
        {"Difference equal to the permitted days is not overdue",
         {1993, 8, 22},
         {1993, 8, 15},
         "Saturday",
         "7",
         nullptr,
         nullptr},
        {"Difference one past the permitted days is overdue",
         {1993, 8, 23},
         {1993, 8, 15},
         "Saturday",
         "7",
         " It has been 8 days since the last backup.  Back up NOW!!!",
         ""},
        {"Difference equal to permitted days on the scheduled weekday",
         {1993, 8, 22},
         {1993, 8, 15},
         "sunday",
         "7",
         " This is your scheduled backup day and it has been 7 days since the",
         " last time you backed up your system. You should consider doing it now!"},
        {"Scheduled weekday after a backup made today is informational",
         {1993, 8, 24},
         {1993, 8, 24},
         "tu",
         "7",
         nullptr,
         nullptr},
        {"Scheduled weekday with an overdue backup is overdue",
         {1993, 8, 24},
         {1993, 8, 1},
         "TUESDAY",
         "7",
         " It has been 23 days since the last backup.  Back up NOW!!!",
         ""},
        {"Permitted days 0 make one day overdue",
         {1993, 8, 24},
         {1993, 8, 23},
         "Friday",
         "0",
         " It has been 1 days since the last backup.  Back up NOW!!!",
         ""},
        {"Permitted days -1 make a backup of today overdue",
         {1993, 8, 24},
         {1993, 8, 24},
         "Friday",
         "-1",
         " It has been 0 days since the last backup.  Back up NOW!!!",
         ""},
        {"Catalog dated after today on the scheduled day shows a negative count",
         {1993, 8, 24},
         {1993, 8, 30},
         "Tuesday",
         "7",
         " This is your scheduled backup day and it has been -6 days since the",
         " last time you backed up your system. You should consider doing it now!"},
        {"Catalog dated after today is never overdue",
         {1993, 8, 24},
         {1994, 1, 1},
         "Friday",
         "0",
         nullptr,
         nullptr},
        {"7days reads as 7", {1993, 8, 22}, {1993, 8, 15}, "Friday", "7days", nullptr, nullptr},
        {"abc reads as 0",
         {1993, 8, 22},
         {1993, 8, 21},
         "Friday",
         "abc",
         " It has been 1 days since the last backup.  Back up NOW!!!",
         ""},
        {"A number past 16 bits keeps its low bits (65543 is 7)",
         {1993, 8, 22},
         {1993, 8, 15},
         "Friday",
         "65543",
         nullptr,
         nullptr},
        {"A count past 16 bits shows as it is (a 1980 catalog in 2086)",
         {2086, 5, 9},
         {1980, 1, 1},
         "Friday",
         "7",
         " It has been 38845 days since the last backup.  Back up NOW!!!",
         ""},
        {"A negative count past 16 bits shows as it is (a 2107 catalog in 1980)",
         {1980, 1, 1},
         {2107, 12, 31},
         "Tuesday",
         "7",
         " This is your scheduled backup day and it has been -46751 days since the",
         " last time you backed up your system. You should consider doing it now!"},
        {"Across a leap day",
         {1996, 3, 1},
         {1996, 2, 28},
         "Friday",
         "1",
         " It has been 2 days since the last backup.  Back up NOW!!!",
         ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Clears the catalog of the row before. On the first pass the folder does not exist yet,
        // so remove has to accept a missing path.
        tree.remove("c/CAT");
        catalog("c/CAT/CAT.LOG", row.backup);
        auto end = check({"C:\\CAT\\CAT.LOG", row.day, row.days, "C"}, row.today);
        ASSERT_FALSE(end.exited) << qortest::screen_dump();
        char today_line[80], backup_line[80];
        // The int8_t month and day are promoted to int when passed here, so %d fits them.
        snprintf(today_line, sizeof today_line, "%d/%d/%d", row.today.month, row.today.day,
                 row.today.year);
        snprintf(backup_line, sizeof backup_line, " Your Hard Disk was last backed up on %d/%d/%d",
                 row.backup.month, row.backup.day, row.backup.year);
        // Searched for within the row, because the weekday's name before the date differs from row
        // to row and is not in the table.
        EXPECT_NE(row_trimmed(2).find(today_line), std::string::npos) << qortest::screen_dump();
        EXPECT_EQ(row_trimmed(3), backup_line);
        // The null pointer is replaced before the comparison, which would otherwise read a string
        // through it.
        EXPECT_EQ(row_trimmed(5), row.row5 ? row.row5 : "") << qortest::screen_dump();
        EXPECT_EQ(row_trimmed(6), row.row6 ? row.row6 : "");
        EXPECT_EQ(row_trimmed(24), kPrompt);
        // The bell goes with a message: one for overdue or scheduled day, none for the
        // informational outcome.
        EXPECT_EQ(bells(), row.row5 ? 1 : 0);
    }
}

// A.LOG is 4 days old and gives no message; B.LOG would be 23 days old and overdue, so both the
// date and the blank row 5 show which file was taken.
TEST_F(FullCheck, WildcardTakesTheFirstMatchAndItsDate)
{
    catalog("d/BACKUP/A.LOG", {1993, 8, 20});
    catalog("d/BACKUP/B.LOG", {1993, 8, 1});
    auto end = check({"D:\\BACKUP\\*.LOG", "Friday", "7", "C"}, {1993, 8, 24});
    ASSERT_FALSE(end.exited);
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/20/1993");
    EXPECT_EQ(row_trimmed(5), "");
}

TEST_F(FullCheck, DriveWithoutBackslashIsSearchedThereButOpenedHere)
{
    // D:CAT.LOG is found on D, but nothing changes drive or directory, so
    // the bare name is opened in C:\WORK: its copy there gives the date.
    catalog("d/CAT.LOG", {1993, 8, 20});
    // The two copies differ in date so that row 3 tells which one was opened.
    catalog("c/WORK/CAT.LOG", {1993, 8, 2});
    auto end = check({"D:CAT.LOG", "Friday", "7", "C"}, {1993, 8, 24});
    ASSERT_FALSE(end.exited);
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/2/1993");

    // With the copy gone the search still matches on D, but the opening in C:\WORK fails, and that
    // ends in the no-catalog screen.
    tree.remove("c/WORK/CAT.LOG");
    check({"D:CAT.LOG", "Friday", "7", "C"}, {1993, 8, 24});
    EXPECT_TRUE(shows_no_catalog()) << qortest::screen_dump();
}

TEST_F(FullCheck, CatalogInTheRootIsFoundFromASubdirectory)
{
    // The root's backslash is the path's only one: the catalog is opened in
    // the root, not in the starting directory C:\WORK.
    catalog("c/CAT.LOG", {1993, 8, 20});
    catalog("d/CAT.LOG", {1993, 8, 21});
    // The path without a drive must resolve to C, the drive of the starting directory. The
    // different date on D shows that its drive letter, given in lower case, was followed.
    const struct {
        const char* path;
        const char* date;
    } table[] = {
        {"\\CAT.LOG", "8/20/1993"}, {"C:\\CAT.LOG", "8/20/1993"}, {"d:\\CAT.LOG", "8/21/1993"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.path);
        auto end = check({row.path, "Friday", "7", "C"}, {1993, 8, 24});
        ASSERT_FALSE(end.exited);
        EXPECT_EQ(row_trimmed(3), std::string(" Your Hard Disk was last backed up on ") + row.date)
            << qortest::screen_dump();
    }
}

TEST_F(FullCheck, RelativePathIsTakenFromTheStartingDirectory)
{
    catalog("c/WORK/SUB/CAT.LOG", {1993, 8, 20});
    auto end = check({"SUB\\CAT.LOG", "Friday", "7", "C"}, {1993, 8, 24});
    ASSERT_FALSE(end.exited);
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/20/1993");
}

TEST_F(FullCheck, MissingHiddenOrSystemCatalogIsNoCatalog)
{
    const struct {
        const char* name;
        // 0x22 and 0x24 are the archive bit with the hidden bit (0x02) or the system bit (0x04)
        // added.
        int attrib;  // -1: no file at all
    } table[] = {{"No file", -1}, {"Hidden file", 0x22}, {"System file", 0x24}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        tree.remove("c/CAT");
        // The folder is made again even for the row without a file, so that only the file is
        // missing; a missing folder has its own test below.
        tree.dir("c/CAT");
        if (row.attrib >= 0)
            catalog("c/CAT/CAT.LOG", {1993, 8, 20}, row.attrib);
        auto end = check({"C:\\CAT\\CAT.LOG", "Friday", "7", "C"}, {1993, 8, 24});
        EXPECT_FALSE(end.exited);
        EXPECT_TRUE(shows_no_catalog()) << qortest::screen_dump();
        // Two bells here, against one for an overdue backup.
        EXPECT_EQ(bells(), 2);
    }
}

TEST_F(FullCheck, ReadOnlyCatalogIsFound)
{
    // 0x21 is archive plus read-only; unlike hidden and system, the read-only bit must not keep
    // the file from being found.
    catalog("c/CAT/CAT.LOG", {1993, 8, 20}, 0x21);
    auto end = check({"C:\\CAT\\CAT.LOG", "Friday", "7", "C"}, {1993, 8, 24});
    ASSERT_FALSE(end.exited);
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/20/1993");
}

TEST_F(FullCheck, DirectoryThatCannotBeEnteredGoesOnToNoCatalog)
{
    auto end = check({"C:\\NOPE\\CAT.LOG", "Friday", "7", "C"}, {1993, 8, 24});
    EXPECT_FALSE(end.exited);
    EXPECT_TRUE(shows_no_catalog()) << qortest::screen_dump();
}

TEST_F(FullCheck, FourArgumentsBeginningWithSlashAreAFullCheck)
{
    // With four arguments the leading slash does not make the first one a switch: it is taken as a
    // catalog path, and none exists by that name.
    auto end = check({"/d", "Friday", "7", "C"}, {1993, 8, 24});
    EXPECT_FALSE(end.exited);
    EXPECT_TRUE(shows_no_catalog()) << qortest::screen_dump();
}

// A catalog whose name is a valid 8.3 name in code page 437, typed as
// a terminal gives it (UTF-8), is found by that name.
TEST_F(FullCheck, CatalogNamedInTheCodePagesLetters)
{
    // The octal escapes are the UTF-8 bytes of U+00DC and U+00C4, two bytes for each letter. Code
    // page 437 has both as single characters, so the names count 5 letters and fit 8.3. The
    // argument below has the other letters in lower case.
    catalog("c/\303\234BUNG/\303\204RGER.LOG", {1993, 8, 20});
    auto end = check({"C:\\\303\234bung\\\303\204rger.log", "Friday", "7", "C"}, {1993, 8, 24});
    ASSERT_FALSE(end.exited) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/20/1993")
        << qortest::screen_dump();
}

TEST_F(FullCheck, ArgumentLongerThanItsBufferEndsTheRun)
{
    catalog("c/CAT/CAT.LOG", {1993, 8, 20});
    // 7 + 69 + 11 characters make 87. Taken as text, the ".." cancels the long part and leaves the
    // existing C:\CAT\CAT.LOG, so the length is what the run must stop at.
    const std::string long_path = "C:\\CAT\\" + std::string(69, 'X') + "\\..\\CAT.LOG";  // 87
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } table[] = {
        {"Catalog path of 87 characters",
         {long_path, "Friday", "7", "C"},
         " QOR: the catalog path is longer than 79 characters"},
        {"Weekday name of 80 characters",
         {"C:\\CAT\\CAT.LOG", std::string(80, 'S'), "7", "C"},
         " QOR: the weekday name is longer than 79 characters"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto end = check(row.args, {1993, 8, 24});
        ASSERT_TRUE(end.exited) << qortest::screen_dump();
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(row_trimmed(2), row.message);
    }
    // 79 characters still fit.
    auto end = check({"C:\\CAT\\CAT.LOG", std::string(79, 'S'), "7", "C"}, {1993, 8, 24});
    EXPECT_FALSE(end.exited);
    // The 79 letters name no weekday, which does not end the run; the catalog's date is shown as
    // usual.
    EXPECT_EQ(row_trimmed(3), " Your Hard Disk was last backed up on 8/20/1993");
}

TEST_F(FullCheck, CatalogWhoseDateCannotBeReadAdvisesABackup)
{
    // The stream opens, but the second opening, for the date, finds no
    // descriptor left: the process's descriptor table is filled but for one.
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check memory";
#endif
    catalog("c/CAT/CAT.LOG", {1993, 8, 20});
    // Set up by hand instead of through check(), because the descriptors must run out after the
    // tree, console and drives are ready and just before the program starts.
    std::string map = "C=" + tree.path("c");
    qortest::fresh_console();
    dos::testing::reset(map.c_str(), tree.path("c/WORK").c_str());
    dos::testing::set_today(1993, 8, 24);

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // back without privileges.
    struct rlimit low = saved;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    // Opens until the limit refuses; the failing -1 ends the loop and is not stored.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        fillers.push_back(fd);
    ::close(fillers.back());
    // The freed descriptor is dropped from the list, or the cleanup would close its number a
    // second time. It is the one left for the catalog's stream.
    fillers.pop_back();

    auto end = qortest::run([] {
        qortest::run_qor({"qor", "C:\\CAT\\CAT.LOG", "Friday", "7", "C"});
    });

    for (int fd : fillers)
        ::close(fd);
    // Descriptors and limit are restored before the results are checked. No ASSERT may stand
    // between the lowering and this line, since its early return would leave the limit lowered for
    // the tests that follow.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(end.exited);
    // The catalog exists and can be opened, so this screen is the answer to the date that could
    // not be read.
    EXPECT_TRUE(shows_no_catalog()) << qortest::screen_dump();
}

}  // namespace
