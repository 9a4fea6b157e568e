// The drive map: its errors, the number of drive letters, and where a run
// starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "seams/dos_seams.h"
#include "tree_search.h"

namespace {

// Checks how a drive map turns host directories into DOS drives, and where a run starts under it.
// Each test gives reset a map and, in most cases, a host starting directory, then looks at the
// outcome through getcwd, getdisk, setdisk and getcurdir. A malformed map makes reset throw
// Exited, which stands in for the end of the process. A reset replaces the current drive and
// directories, so one test can go through several maps in turn.
std::string cwd()
{
    char buf[80];
    return dos::getcwd(buf, sizeof buf) ? buf : "(null)";
}

struct BadMap {
    const char* what;
    const char* map;
};

TEST(Drives, MalformedMapEndsTheRunWithStatusTwo)
{
    const BadMap cases[] = {
        {"Digit for a letter", "1=/tmp"},
        {"Two letters", "CD=/tmp"},
        {"No letter", "=/tmp"},
        {"No equals sign", "C/tmp"},
        {"Empty path", "C="},
        {"Relative path", "C=tmp"},
        {"A letter twice, case aside", "C=/tmp;c=/"},
        {"Nothing but separators", ";;"},
        {"Bad entry after a good one", "C=/;D"},
    };
    for (const BadMap& c : cases) {
        testing::internal::CaptureStderr();
        // Stays at -1 if reset accepts the map, so a missing exit fails the comparison with 2.
        int status = -1;
        try {
            dos::testing::reset(c.map);
        } catch (const dos::testing::Exited& e) {
            status = e.status;
        }
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << c.what;
        EXPECT_NE(message.find("QOR_DRIVES"), std::string::npos) << c.what << ": " << message;
    }
}

TEST(Drives, LettersCountAtLeastFive)
{
    TempTree t;
    std::string r = t.root();
    dos::testing::reset(("C=" + r).c_str(), r.c_str());
    EXPECT_EQ(dos::setdisk(2), 5);
    dos::testing::reset(("c=" + r + ";H=" + r).c_str(), r.c_str());
    // setdisk returns the number of drive letters, not the drive chosen. With H the highest letter
    // mapped the count is 8; with C alone it is held up to 5.
    EXPECT_EQ(dos::setdisk(2), 8);
    EXPECT_EQ(dos::getdisk(), 2);
    dos::setdisk(7);
    EXPECT_EQ(dos::getdisk(), 7) << "lower-case letters map too";
    // Drive numbers start at 0 for A. 3 is D, within the count but not mapped; the others lie
    // outside 0 to 7. The call still returns the count, so a refusal shows only in getdisk.
    for (int16_t no_drive : {3, 8, 25, 26, -1, -16}) {
        dos::setdisk(2);
        EXPECT_EQ(dos::setdisk(no_drive), 8);
        EXPECT_EQ(dos::getdisk(), 2) << no_drive;
    }
}

TEST(Drives, EmptyMapIsRootAsC)
{
    dos::testing::reset("", "/");
    EXPECT_EQ(cwd(), "C:\\");
    EXPECT_EQ(dos::setdisk(0), 5);
    dos::testing::reset(nullptr, "/etc");
    EXPECT_EQ(cwd(), "C:\\ETC");
}

TEST(Drives, StartFromTheWorkingDirectory)
{
    TempTree t;
    t.dir("Work");
    t.dir("Work/Long Folder");
    t.dir("Other");
    t.dir("Other/In");
    std::string r = t.root();
    // The roots overlap on purpose: Other/In lies under both C and D, and the longer root D must
    // win, giving D:\IN rather than C:\OTHER\IN.
    std::string map = "C=" + r + ";D=" + r + "/Other;E=" + r + "/Work";
    struct Case {
        const char* what;
        std::string host_cwd;
        const char* expected;
    } cases[] = {
        {"The root of a drive", r, "C:\\"},
        {"A long host name shows by its short name", r + "/Work/Long Folder", "E:\\LONGFO~1"},
        {"The longest root wins", r + "/Other/In", "D:\\IN"},
        {"Under no drive: the first mapped drive's root", "/", "C:\\"},
    };
    for (const Case& c : cases) {
        dos::testing::reset(map.c_str(), c.host_cwd.c_str());
        EXPECT_EQ(cwd(), c.expected) << c.what;
        for (int16_t d = 3; d <= 5; d++) {
            char buf[80];
            // getcurdir counts drives from 1 for A, getdisk from 0, hence d - 1. The loop covers
            // C, D and E and skips the current one, whose directory need not be the root.
            if (d - 1 != dos::getdisk()) {
                EXPECT_EQ(dos::getcurdir(d, buf), 0);
                // getcurdir gives the path without drive or leading backslash, so a root comes
                // back as an empty string.
                EXPECT_STREQ(buf, "") << c.what << ": other drives start at their root";
            }
        }
    }
    dos::testing::reset(("D=" + r + "/Other;F=" + r).c_str(), "/");
    EXPECT_EQ(cwd(), "D:\\") << "first mapped drive, not C";
}

TEST(Drives, StartUnderAnEntryTheDriveDoesNotShow)
{
    // /proc lies on its own file system, so the drive at / does not show it:
    // a run started there starts at the first drive's root.
    struct stat root_st, proc_st;
    // Differing device numbers show that /proc is a mount of its own; without that the case below
    // cannot arise.
    if (stat("/", &root_st) != 0 || stat("/proc", &proc_st) != 0 ||
        root_st.st_dev == proc_st.st_dev) {
        GTEST_SKIP() << "/proc is no separate mount here";
    }
    TempTree t;
    dos::testing::reset(("C=" + t.root() + ";D=/").c_str(), "/proc");
    EXPECT_EQ(cwd(), "C:\\");
    // The same map with /etc starts on D, so the fall back to C above comes from /proc itself and
    // not from the mapping of D.
    dos::testing::reset(("C=" + t.root() + ";D=/").c_str(), "/etc");
    EXPECT_EQ(cwd(), "D:\\ETC");
}

}  // namespace
