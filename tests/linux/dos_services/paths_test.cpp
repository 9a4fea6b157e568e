// Current directories, DOS path syntax, DOS's path limit, and fnsplit.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include "seams/dos_seams.h"
#include "tree_search.h"

namespace {

// Maps drives onto temporary host trees and checks how DOS paths move the current directory, which
// each drive keeps for itself. The tables of chdir steps run in order within one run, so every row
// starts where the one before left off, and a failing row must leave the directory as it was. Two
// small helpers turn a query into a string, with a marker text for failure, so that rows compare
// directly. The last tests cover the longest directory chdir accepts and the splitting of a path
// into its parts, which needs no drives.
std::string cwd()
{
    char buf[80];
    return dos::getcwd(buf, sizeof buf) ? buf : "(null)";
}

// Drives count from 1 here, with 0 for the current one, so 3 is C and 4 is D, while setdisk counts
// C as 2. The text has neither drive nor leading backslash, so the root gives an empty string,
// which the failure marker keeps apart from an error.
std::string curdir(int16_t drive)
{
    char buf[80];
    return dos::getcurdir(drive, buf) == 0 ? buf : "(fail)";
}

// Tree a becomes drive C and the starting directory, tree b becomes drive D. The directory with a
// space and nine characters has no valid DOS name, so it is reached by its short name LONGNA~1.
class PathTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        a.dir("WORK");
        a.dir("WORK/SUB");
        a.dir("Long Name");
        a.file("FILE.TXT");
        b.dir("DATA");
        map = "C=" + a.root() + ";D=" + b.root();
        dos::testing::reset(map.c_str(), a.root().c_str());
    }
    TempTree a, b;
    std::string map;
};

struct ChdirCase {
    const char* what;
    const char* path;
    int16_t result;
    const char* cwd_after;  // of drive C, the current drive
};

TEST_F(PathTree, ChdirForms)
{
    // The order of the rows matters. The dot-dot row, for example, starts in C:\WORK, enters SUB,
    // stays, goes back up and enters SUB again, ending in C:\WORK\SUB.
    const ChdirCase cases[] = {
        {"Relative name", "WORK", 0, "C:\\WORK"},
        {"Relative name, lower case", "sub", 0, "C:\\WORK\\SUB"},
        {"Parent", "..", 0, "C:\\WORK"},
        {"Dot stays", ".", 0, "C:\\WORK"},
        {"Dot and dot-dot inside a path", "SUB\\.\\..\\SUB", 0, "C:\\WORK\\SUB"},
        {"Root", "\\", 0, "C:\\"},
        {"Parent of the root fails", "..", -1, "C:\\"},
        {"Absolute with drive", "C:\\WORK\\SUB", 0, "C:\\WORK\\SUB"},
        {"Trailing separator", "\\WORK\\", 0, "C:\\WORK"},
        {"Forward slashes", "/WORK/SUB", 0, "C:\\WORK\\SUB"},
        {"Drive alone changes nothing", "C:", 0, "C:\\WORK\\SUB"},
        {"Empty path fails", "", -1, "C:\\WORK\\SUB"},
        {"Missing directory fails", "\\NOSUCH", -1, "C:\\WORK\\SUB"},
        {"A file is no directory", "\\FILE.TXT", -1, "C:\\WORK\\SUB"},
        {"Double separator fails", "\\WORK\\\\SUB", -1, "C:\\WORK\\SUB"},
        {"Long host name by its short name", "\\LONGNA~1", 0, "C:\\LONGNA~1"},
        {"Long host name by itself fails", "\\Long Name", -1, "C:\\LONGNA~1"},
        {"Wildcards fail", "\\WO*", -1, "C:\\LONGNA~1"},
        {"Unmapped drive fails", "E:\\", -1, "C:\\LONGNA~1"},
        {"Other drive: the current drive stays", "D:\\DATA", 0, "C:\\LONGNA~1"},
    };
    for (const ChdirCase& c : cases) {
        EXPECT_EQ(dos::chdir(c.path), c.result) << c.what;
        EXPECT_EQ(cwd(), c.cwd_after) << c.what;
    }
    // The last row changed D's directory while C stayed current, so drive 4 shows DATA, and both 0
    // and 3 show C's.
    EXPECT_EQ(curdir(4), "DATA");
    EXPECT_EQ(curdir(0), "LONGNA~1");
    EXPECT_EQ(curdir(3), "LONGNA~1");
}

TEST_F(PathTree, StepsByOneNameDownAndBackToTheRoot)
{
    // A walk's steps, each from where the last one left: the text of the
    // current directory follows every one, up to the root and down again.
    const ChdirCase steps[] = {
        {"Down from the root", "WORK", 0, "C:\\WORK"},
        {"Down again", "SUB", 0, "C:\\WORK\\SUB"},
        {"A missing name changes nothing", "NOSUCH", -1, "C:\\WORK\\SUB"},
        {"Up", "..", 0, "C:\\WORK"},
        {"Up to the root", "..", 0, "C:\\"},
        {"Down by a short name", "LONGNA~1", 0, "C:\\LONGNA~1"},
        {"Dot", ".", 0, "C:\\LONGNA~1"},
        {"Up to the root again", "..", 0, "C:\\"},
        {"A file is no step", "FILE.TXT", -1, "C:\\"},
    };
    for (const ChdirCase& c : steps) {
        EXPECT_EQ(dos::chdir(c.path), c.result) << c.what;
        EXPECT_EQ(cwd(), c.cwd_after) << c.what;
    }
    EXPECT_EQ(curdir(0), "");
    ASSERT_EQ(dos::chdir("WORK"), 0);
    // The dot entries show that the search ran in WORK, since a drive's root has none.
    EXPECT_EQ(find_all("*.*", 0x10), (std::vector<std::string>{".", "..", "SUB"}))
        << "a search after the steps searches where they led";
}

TEST_F(PathTree, EachDriveKeepsItsDirectory)
{
    ASSERT_EQ(dos::chdir("WORK"), 0);
    // The result is 5, not the number of the drive just left, which was 2.
    EXPECT_EQ(dos::setdisk(3), 5);
    EXPECT_EQ(dos::getdisk(), 3);
    EXPECT_EQ(cwd(), "D:\\");
    ASSERT_EQ(dos::chdir("DATA"), 0);
    // C's own directory is WORK, so this leads to C:\WORK\SUB even though D is current and stays
    // so.
    ASSERT_EQ(dos::chdir("C:SUB"), 0) << "relative to C's own directory";
    EXPECT_EQ(cwd(), "D:\\DATA");
    dos::setdisk(2);
    EXPECT_EQ(cwd(), "C:\\WORK\\SUB");
    EXPECT_EQ(find_all("D:*.*", 0x10), (std::vector<std::string>{".", ".."}))
        << "D:pattern searches D's current directory";
}

TEST_F(PathTree, GetcwdAndGetcurdirFailures)
{
    char buf[80];
    // A known text in the buffer shows whether a failing call has written to it.
    strcpy(buf, "untouched");
    EXPECT_EQ(dos::getcwd(buf, 3), nullptr) << "\"C:\\\" needs 4 bytes";
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(dos::getcwd(buf, 4), buf);
    EXPECT_EQ(dos::getcurdir(5, buf), -1) << "E has no drive";
    // Z is drive 26, so 27 lies beyond the last letter.
    EXPECT_EQ(dos::getcurdir(27, buf), -1);
    EXPECT_EQ(dos::getcurdir(3, buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST(Paths, LimitOfSixtyThreeCharacters)
{
    TempTree tree;
    std::string host = tree.root(), dos_path;
    for (int i = 0; i < 6; i++) {  // 6 x 8 characters and 5 backslashes: 53
        std::string name = "DIRNAME" + std::to_string(i);
        host += "/" + name;
        ASSERT_EQ(mkdir(host.c_str(), 0755), 0);
        // The backslash goes before every name but the first, since the text is relative to the
        // root.
        dos_path += (i ? "\\" : "") + name;
    }
    ASSERT_EQ(mkdir((host + "/ABCDEFG.I").c_str(), 0755), 0);   // 53 + 1 + 9 = 63
    ASSERT_EQ(mkdir((host + "/ABCDEFGH.I").c_str(), 0755), 0);  // 64
    ASSERT_EQ(mkdir((host + "/ABCDEFG.I/X").c_str(), 0755), 0);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    ASSERT_EQ(dos::chdir(dos_path.c_str()), 0);
    EXPECT_EQ(dos::chdir("ABCDEFGH.I"), -1) << "64 characters";
    ASSERT_EQ(dos::chdir("ABCDEFG.I"), 0) << "63 characters";
    char buf[80];
    EXPECT_EQ(dos::getcurdir(0, buf), 0);
    EXPECT_EQ(strlen(buf), 63u);
    // The full text is 3 characters for the drive and root, 63 for the directory and 1 for the
    // ending null, 67 in all, so 66 bytes are one too few.
    EXPECT_EQ(dos::getcwd(buf, 66), nullptr);
    EXPECT_NE(dos::getcwd(buf, 67), nullptr);
    // A backslash and X would make 65 characters, so chdir refuses, although the directory exists
    // on the host.
    EXPECT_EQ(dos::chdir("X"), -1);
    EXPECT_EQ(strlen(dos::getcwd(buf, 80)), 66u) << "unchanged after the failure";
    EXPECT_EQ(find_all("X", 0x10), std::vector<std::string>{"X"}) << "searches still reach deeper";

    // A working directory deeper than DOS can name starts at the root.
    dos::testing::reset(("C=" + tree.root()).c_str(), (host + "/ABCDEFG.I/X").c_str());
    // The starting directory X lies at 65 characters, over the limit of 63, so drive C begins at
    // its root.
    EXPECT_EQ(std::string(dos::getcwd(buf, 80)), "C:\\");
}

// The drive keeps its colon, the directory its separators and the extension its dot, so the four
// parts joined give the path again unless one was cut to its length.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
};

TEST(Paths, Fnsplit)
{
    // The extension starts at the last dot, so A.B.C gives A.B and .C, but a final dot-dot counts
    // as a name. Names are cut to 8 characters and extensions to a dot and 3.
    const SplitCase cases[] = {
        {"C:\\PCBACKUP\\PCBACKUP.LOG", "C:", "\\PCBACKUP\\", "PCBACKUP", ".LOG"},
        {"D:CAT.LOG", "D:", "", "CAT", ".LOG"},
        {"\\CAT.LOG", "", "\\", "CAT", ".LOG"},
        {"SUB\\CAT", "", "SUB\\", "CAT", ""},
        {"*.*", "", "", "*", ".*"},
        {"A.B.C", "", "", "A.B", ".C"},
        {"LONGFILENAME.TEXT", "", "", "LONGFILE", ".TEX"},
        {"a/b/..", "", "a/b/", "..", ""},
        {"", "", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        char drive[dos::MAXDRIVE], dir[dos::MAXDIR], name[dos::MAXFILE], ext[dos::MAXEXT];
        dos::fnsplit(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    // The directory part is 70 letters between two backslashes, 72 characters, and is cut to 65.
    std::string deep = "C:\\" + std::string(70, 'D') + "\\F.X";
    char dir[dos::MAXDIR];
    // Null pointers stand for the parts that the caller does not want.
    dos::fnsplit(deep.c_str(), nullptr, dir, nullptr, nullptr);
    EXPECT_EQ(strlen(dir), 65u);
}

}  // namespace
