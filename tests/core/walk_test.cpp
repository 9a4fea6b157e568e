// The tree walk and the changed-file lister over real directory trees,
// their DOS attributes stored as user.DOSATTRIB.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dirtree/dirtree.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "reminder/lister.h"
#include "support/in_process.h"
#include "support/tree.h"

namespace {

using console::testing::row_trimmed;

std::vector<std::string> reports;  // every entry the walk reported, with its directory

void record(dos::ffblk* rec)
{
    char cwd[80] = "";
    dos::getcwd(cwd, 80);
    reports.push_back(std::string(cwd) + "|" + rec->ff_name);
}

std::string cwd()
{
    char buf[80] = "";
    dos::getcwd(buf, 80);
    return buf;
}

// Drive C is the tree's folder "c"; the walk starts at start (a DOS path).
class Walk : public ::testing::Test {
  protected:
    void start(const char* dos_dir = "\\")
    {
        std::string map = "C=" + tree.path("c");
        qortest::fresh_console();
        dos::testing::reset(map.c_str(), tree.path("c").c_str());
        ASSERT_EQ(dos::chdir(dos_dir), 0);
        reports.clear();
    }

    qortest::TempTree tree;
};

TEST_F(Walk, PostOrderSubdirectoriesFirstThenTheDirectoryItself)
{
    tree.file("c/S/s.txt", 0x20);
    tree.file("c/S/P/p.txt", 0x20);
    tree.file("c/S/P/R/r.txt", 0x20);
    tree.file("c/S/Q/q.txt", 0x20);
    start("\\S");
    DirTree("*.*", 0, record);
    EXPECT_EQ(reports, (std::vector<std::string>{"C:\\S\\P\\R|R.TXT", "C:\\S\\P|P.TXT",
                                                 "C:\\S\\Q|Q.TXT", "C:\\S|S.TXT"}));
    EXPECT_EQ(cwd(), "C:\\S");
}

TEST_F(Walk, EmptyStartDirectoryReportsNothing)
{
    tree.dir("c/EMPTY");
    start("\\EMPTY");
    DirTree("*.*", 0, record);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(cwd(), "C:\\EMPTY");
}

TEST_F(Walk, DepthLimitOfFifteenLevels)
{
    // A chain of 16 directories below the start: depth 15 is entered and
    // left without a search, then the walk goes on with depth 14's next.
    std::string rel = "c";
    for (int depth = 0; depth <= 16; ++depth) {
        tree.file(rel + "/f" + std::to_string(depth) + ".txt", 0x20);
        if (depth == 14)
            tree.file(rel + "/Z/z15.txt", 0x20);  // a second directory of depth 15
        rel += "/" + std::string(1, static_cast<char>('A' + depth));
    }
    start();
    DirTree("*.*", 0, record);
    ASSERT_EQ(reports.size(), 15u);
    for (int depth = 0; depth <= 14; ++depth)
        EXPECT_EQ(reports[14 - depth].substr(reports[14 - depth].find('|') + 1),
                  "F" + std::to_string(depth) + ".TXT");
    EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(Walk, OnlyPlainDirectoriesAreEntered)
{
    tree.file("c/PLAIN/in.txt", 0x20);
    tree.file("c/ARCHDIR/no1.txt", 0x20);
    tree.attrib("c/ARCHDIR", 0x30);  // directory and archive
    tree.file("c/RODIR/no2.txt", 0x20);
    tree.attrib("c/RODIR", 0x11);  // directory and read-only
    tree.file("c/HIDDIR/no3.txt", 0x20);
    tree.attrib("c/HIDDIR", 0x12);  // hidden: not even returned
    tree.file("c/.dotdir/no4.txt", 0x20);
    start();
    DirTree("*.*", 0, record);
    EXPECT_EQ(reports, (std::vector<std::string>{"C:\\PLAIN|IN.TXT"}));
}

TEST_F(Walk, PatternRestrictsOnlyTheReportedEntries)
{
    tree.file("c/DATA.DAT/deep.txt", 0x20);
    tree.file("c/DATA.DAT/deep.doc", 0x20);
    tree.file("c/top.txt", 0x20);
    tree.file("c/top.doc", 0x20);
    start();
    static const char pattern[] = "*.TXT";
    DirTree(pattern, 0, record);
    EXPECT_EQ(reports, (std::vector<std::string>{"C:\\DATA.DAT|DEEP.TXT", "C:\\|TOP.TXT"}));
}

TEST_F(Walk, SubdirectoryThatCannotBeEnteredIsSkipped)
{
    // The start directory's path is 60 characters long, so its subdirectory
    // AAAAAAAA would give 69, past DOS's limit of 63, while B still fits.
    std::string start_rel = "c";
    std::string start_dos;
    for (int i = 0; i < 6; ++i) {
        std::string part = "D" + std::to_string(i) + "XXXXXXX";  // 9 characters
        start_rel += "/" + part.substr(0, 8);
        start_dos += "\\" + part.substr(0, 8);
    }
    start_rel += "/EEEEEE";
    start_dos += "\\EEEEEE";
    ASSERT_EQ(start_dos.size(), 1u + 60u);
    tree.file(start_rel + "/AAAAAAAA/lost.txt", 0x20);
    tree.file(start_rel + "/B/b.txt", 0x20);
    tree.file(start_rel + "/s.txt", 0x20);
    start(start_dos.c_str());
    DirTree("*.*", 0, record);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "C:" + start_dos + "\\B|B.TXT");
    EXPECT_EQ(reports[1], "C:" + start_dos + "|S.TXT");
    EXPECT_EQ(cwd(), "C:" + start_dos);
}

// The lister over the whole drive, as the follow-up runs it: a header on
// row 1 of a clear screen, then the walk.
class Lister : public Walk {
  protected:
    qortest::RunEnd list(const std::string& keys)
    {
        start();
        console::testing::push_keys(keys);
        return qortest::run([] {
            console::clrscr();
            console::cprintf("The following files have changed since the last backup\r\n");
            DirTree("*.*", 0, DisplayModC);
        });
    }

    void files(int n, int attrib = 0x20)
    {
        for (int i = 1; i <= n; ++i) {
            char name[32];
            snprintf(name, sizeof name, "c/F%02d.TXT", i);
            tree.file(name, attrib);
        }
    }
};

const std::string kPrompt = std::string(26, ' ') + "Press Any Key To Continue";

std::string entry(int i)
{
    char name[32];
    snprintf(name, sizeof name, "C:\\\\F%02d.TXT", i);  // two backslashes at the root
    return name;
}

TEST_F(Lister, TwentyOneFilesFitTheFirstPage)
{
    files(21);
    auto end = list("");
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(console::testing::keys_left(), 0u);
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(row_trimmed(static_cast<int16_t>(i + 1)), entry(i)) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(23), "");
    EXPECT_EQ(row_trimmed(24), "") << "no pause after the last entry";
}

TEST_F(Lister, TwentySecondFilePausesAndStandsAloneOnANewPage)
{
    files(22);
    list("");  // no key: see the first page at its pause
    EXPECT_EQ(row_trimmed(22), entry(21)) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(23), "");
    EXPECT_EQ(row_trimmed(24), kPrompt);

    files(22);
    list("x");
    EXPECT_EQ(row_trimmed(1), entry(22)) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(2), "");
}

TEST_F(Lister, FortyFourFilesMakeThreePages)
{
    files(44);
    list("x");  // stop at the second pause
    for (int i = 22; i <= 43; ++i)
        EXPECT_EQ(row_trimmed(static_cast<int16_t>(i - 21)), entry(i)) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(24), kPrompt);

    list("xx");
    EXPECT_EQ(row_trimmed(1), entry(44)) << qortest::screen_dump();
    EXPECT_EQ(row_trimmed(2), "");
}

TEST_F(Lister, OnlyFilesWithTheArchiveBitAreListedAndCounted)
{
    files(19);
    const struct {
        const char* name;
        int attrib;
        bool listed;
    } others[] = {
        {"c/CLEAN.TXT", 0x00, false},  {"c/CLEANRO.TXT", 0x01, false},
        {"c/HIDDEN.TXT", 0x22, false}, {"c/SYSTEM.TXT", 0x24, false},
        {"c/RDONLY.TXT", 0x21, true},
    };
    for (const auto& o : others)
        tree.file(o.name, o.attrib);
    tree.file("c/SUB/NESTED.TXT", 0x20);
    list("");  // 21 listed among 25 files: one page, no pause
    std::string page = qortest::screen_dump();
    EXPECT_EQ(row_trimmed(2), "C:\\SUB\\NESTED.TXT") << page;
    EXPECT_EQ(row_trimmed(22), "C:\\\\RDONLY.TXT") << page;
    EXPECT_EQ(row_trimmed(24), "") << page;
    for (const auto& o : others) {
        std::string name = std::string(o.name).substr(2);
        EXPECT_EQ(page.find("\\" + name + "\n") != std::string::npos, o.listed) << name;
    }
}

TEST_F(Lister, DriveWithoutChangedFilesShowsTheHeaderAlone)
{
    files(5, 0x00);
    auto end = list("");
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(row_trimmed(1), "The following files have changed since the last backup");
    EXPECT_EQ(row_trimmed(2), "");
}

}  // namespace
