// Whole runs of the program on a real terminal (tmux, 80 x 25), with drives
// mapped to real directory trees, the date fixed by libfaketime, keys typed
// into the pane and the pane read back, and where each run ended: the
// program runs with the end-of-run state report linked in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::Terminal;

// Plays whole sessions: a fixture builds two drives as directory trees, run starts the program in
// a terminal, and each test then alternates between waiting for a row, reading the screen and
// typing a key. Waiting for the prompt comes before reading, so that the page is complete.
// Terminal counts rows in two ways: wait_row from 1, screen() from 0, so the prompt awaited at row
// 24 is element 23. A test that reaches wait_exit without typing also proves that the program did
// not pause there.
const std::string kPrompt = std::string(26, ' ') + "Press Any Key To Continue";
const std::string kHeaderA = "The following files have changed since the last backup";
const std::string kHeaderB =
    "For your information the following files have changed since the last backup";

class EndToEnd : public ::testing::Test {
  protected:
    // Both mapped drives must exist for each run, and c/WORK is the directory it starts in unless
    // told otherwise.
    void SetUp() override
    {
        tree.dir("c/WORK");
        tree.dir("d");
    }

    // Runs the program with args on 24 August 1993 (a Tuesday), from cwd,
    // reporting where it ended.
    std::unique_ptr<Terminal> run(const std::vector<std::string>& args,
                                  const std::string& cwd = "c/WORK",
                                  const std::string& today = "1993-08-24 10:00:00")
    {
        // command_at gives the words that set the clock; the program and its arguments must follow
        // them.
        std::vector<std::string> argv = qortest::command_at(today);
        argv.push_back(QOR_STATE_BINARY);
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Terminal>(
            argv, tree.path(cwd),
            std::map<std::string, std::string>{
                {"QOR_DRIVES", "C=" + tree.path("c") + ";D=" + tree.path("d")},
                {"TERM", "xterm"},
                // The date is faked, the files' own times are not.
                {"NO_FAKE_STAT", "1"},
                // libfaketime is preloaded; the sanitizer build must allow it.
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}},
            /*report_state=*/true);
    }

    // Attribute 0x00 marks the catalog as backed up, which keeps it out of the list of changed
    // files. The date is set after the file is made, since writing would give it a new time.
    void catalog(const std::string& rel, int y, int m, int d)
    {
        tree.file(rel, 0x00);
        tree.date(rel, y, m, d);
    }

    // n changed files in folder rel (host), named PREFIX01.TXT on.
    void changed(const std::string& rel, const std::string& prefix, int n)
    {
        // Numbers are padded to two digits, as entry() expects them: prefix F and i = 1 give
        // F01.TXT.
        for (int i = 1; i <= n; ++i) {
            char name[32];
            snprintf(name, sizeof name, "%s%02d.TXT", prefix.c_str(), i);
            tree.file(rel + "/" + name, 0x20);
        }
    }

    qortest::TempTree tree;
};

std::string entry(const std::string& dir, const std::string& prefix, int i)
{
    char name[64];
    snprintf(name, sizeof name, "%s\\%s%02d.TXT", dir.c_str(), prefix.c_str(), i);
    return name;
}

TEST_F(EndToEnd, TypicalRunFromFirstScreenToLastPause)
{
    // From 8/15 to 8/24 is 9 days, more than the 7 permitted, so this run takes the overdue path.
    catalog("c/PCBACKUP/PCBACKUP.LOG", 1993, 8, 15);
    // 30 and 13 files fill two pages exactly: the first holds the header and 21 names, the second
    // the other 9 of DOCS and all 13 of the root, 22 rows in all.
    changed("c/DOCS", "F", 30);  // listed first: DOCS comes before the root's own files
    changed("c", "R", 13);
    tree.file("c/DOCS/SAVED.TXT", 0x00);  // backed up: not listed
    auto t = run({"c:\\pcbackup\\pcbackup.log", "Saturday", "7", "C"});

    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    auto s = t->screen();
    EXPECT_EQ(s[0], "");
    EXPECT_EQ(s[1], " Today is Tuesday, 8/24/1993");
    EXPECT_EQ(s[2], " Your Hard Disk was last backed up on 8/15/1993");
    EXPECT_EQ(s[3], "");
    EXPECT_EQ(s[4], " It has been 9 days since the last backup.  Back up NOW!!!");
    // Passing true keeps the escape sequences in the rows; ESC[1m is bold. Element 23 is the row
    // awaited above as 24.
    auto lit = t->screen(true);
    EXPECT_NE(lit[23].find("\x1b[1mPress Any Key To Continue"), std::string::npos) << lit[23];

    t->type("x");
    ASSERT_TRUE(t->wait_row(1, kHeaderA)) << t->dump();
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    s = t->screen();
    // Element 0 is the header, so F01 to F21 stand at 1 to 21, with a blank row before the prompt.
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(s[i], entry("C:\\DOCS", "F", i));
    EXPECT_EQ(s[22], "");

    t->type("x");
    ASSERT_TRUE(t->wait_row(1, entry("C:\\DOCS", "F", 22))) << t->dump();
    // The list's end, then the overdue sequence's last pause on the same page.
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    s = t->screen();
    for (int i = 22; i <= 30; ++i)
        EXPECT_EQ(s[i - 22], entry("C:\\DOCS", "F", i));
    // F30 ended at element 8, so R01 stands at 9 and R13 at 21.
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(s[8 + i], entry("C:\\", "R", i)) << "root files show two backslashes";
    EXPECT_EQ(s[22], "");
    // -1 means the program had not ended within the short wait; without this check a missing pause
    // would go unseen.
    EXPECT_EQ(t->wait_exit(300), -1) << "still waiting at the last pause";

    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0);
    EXPECT_EQ(t->state(), "C:\\WORK");
    EXPECT_TRUE(t->wait_row(1, "")) << "the last pause clears the screen";
}

TEST_F(EndToEnd, NoCatalogListsWithoutAPauseAfterTheList)
{
    // No catalog is made, so the path given below names nothing.
    changed("c", "R", 3);
    auto t = run({"C:\\BACKUP\\CAT.LOG", "Friday", "7", "C"});
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    EXPECT_EQ(t->screen()[0], "No Current Back-Up Catalog Exists");
    EXPECT_EQ(t->screen()[1], "Hard Disk Should be Backed Up NOW!!!!!!!");

    t->type(" ");
    // One key has been typed, for the message; the exit without a second shows that no pause
    // follows the list.
    EXPECT_EQ(t->wait_exit(), 0) << t->dump();
    auto s = t->screen();
    EXPECT_EQ(s[0], kHeaderA);
    EXPECT_EQ(s[1], "C:\\\\R01.TXT");
    EXPECT_EQ(s[3], "C:\\\\R03.TXT");
    EXPECT_EQ(s[4], "");
    EXPECT_EQ(t->state(), "C:\\WORK");
}

TEST_F(EndToEnd, ScheduledDayPausesAfterTheListThenRestores)
{
    // 8/20 is 4 days back, within the 7 permitted, and 24 August is a Tuesday: the schedule alone
    // brings up the message. The arguments also try a short, lower-case day and a lower-case
    // drive.
    catalog("c/CAT.LOG", 1993, 8, 20);
    changed("d", "D", 2);
    auto t = run({"C:\\CAT.LOG", "tue", "7", "d"});
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    EXPECT_EQ(t->screen()[4],
              " This is your scheduled backup day and it has been 4 days since the");
    EXPECT_EQ(t->screen()[5],
              " last time you backed up your system. You should consider doing it now!");

    t->type("x");
    ASSERT_TRUE(t->wait_row(1, kHeaderA)) << t->dump();
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    EXPECT_EQ(t->screen()[1], "D:\\\\D01.TXT");
    EXPECT_EQ(t->screen()[2], "D:\\\\D02.TXT");
    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0);
    // The listing was of D, so the program had to change drives and come back.
    EXPECT_EQ(t->state(), "C:\\WORK") << "back on the starting drive, in its directory";
}

TEST_F(EndToEnd, InformationalPausesBeforeTheHeaderAndAfterTheList)
{
    // One day old and not a Friday: neither overdue nor scheduled, so no advice stands at element
    // 4 and the other header is used.
    catalog("c/CAT.LOG", 1993, 8, 23);
    changed("c/WORK", "W", 1);
    auto t = run({"C:\\CAT.LOG", "Friday", "7", "C"});
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    auto s = t->screen();
    EXPECT_EQ(s[1], " Today is Tuesday, 8/24/1993");
    EXPECT_EQ(s[2], " Your Hard Disk was last backed up on 8/23/1993");
    EXPECT_EQ(s[4], "");

    t->type("x");
    ASSERT_TRUE(t->wait_row(1, kHeaderB)) << t->dump();
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    EXPECT_EQ(t->screen()[1], "C:\\WORK\\W01.TXT");
    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0);
    EXPECT_EQ(t->state(), "C:\\WORK");
}

TEST_F(EndToEnd, HeaderFollowsTheTypedLetterAfterAFailedDriveCheck)
{
    // 23 days old, so the overdue pause comes first and the question about the drive only after a
    // key. Q is not among the mapped drives.
    catalog("c/CAT.LOG", 1993, 8, 1);
    changed("d", "D", 1);
    auto t = run({"C:\\CAT.LOG", "Friday", "7", "Q"});
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    t->type("x");
    ASSERT_TRUE(t->wait_row(4, " Enter a valid drive letter:")) << t->dump();
    EXPECT_EQ(t->screen()[1], " You have requested the backup status of drive Q");
    EXPECT_EQ(t->screen()[2], " Drive Q is not valid on this system");
    // The letter alone is enough, no Enter is sent.
    t->type("d");
    // The header starts right after the echoed letter and wraps at column 80.
    const std::string row4 = " Enter a valid drive letter: d" + kHeaderA;
    // 30 characters of question and answer and 54 of header make 84: 80 fill row 4, and the last
    // four, "ckup", go to row 5, which is element 4. The first file follows at element 5.
    ASSERT_TRUE(t->wait_row(4, row4.substr(0, 80))) << t->dump();
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    EXPECT_EQ(t->screen()[4], row4.substr(80));
    EXPECT_EQ(t->screen()[5], "D:\\\\D01.TXT");
    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0);
}

TEST_F(EndToEnd, QuickCheckForms)
{
    changed("d/SUB", "S", 2);
    changed("d", "D", 1);
    // The three forms must give the same list: either case of the letter, and a further argument
    // that changes nothing. They share one tree, so a run that cleared the changed mark would fail
    // the next.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"/d"}, {"/D"}, {"/d", "extra"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        auto t = run(args);
        // No key is typed in the loop: a quick check of a short list ends by itself.
        EXPECT_EQ(t->wait_exit(), 0) << t->dump();
        auto s = t->screen();
        EXPECT_EQ(s[0], kHeaderA);
        EXPECT_EQ(s[1], "D:\\SUB\\S01.TXT");
        EXPECT_EQ(s[2], "D:\\SUB\\S02.TXT");
        EXPECT_EQ(s[3], "D:\\\\D01.TXT");
        EXPECT_EQ(s[4], "");
        // Started in C:\WORK, listing D: back in C:\WORK.
        EXPECT_EQ(t->state(), "C:\\WORK");
    }
}

TEST_F(EndToEnd, QuickCheckWithALoneSlashAsksForADrive)
{
    changed("c", "R", 1);
    auto t = run({"/"});
    ASSERT_TRUE(t->wait_row(4, " Enter a valid drive letter:")) << t->dump();
    t->type("c");
    EXPECT_EQ(t->wait_exit(), 0) << t->dump();
    // Here the list starts on a fresh page, while after a failed drive check the header follows
    // the typed letter.
    EXPECT_EQ(t->screen()[0], kHeaderA);
    EXPECT_EQ(t->screen()[1], "C:\\\\R01.TXT");
}

TEST_F(EndToEnd, QuickCheckOfADriveWithoutChangedFilesShowsTheHeaderAlone)
{
    tree.file("d/SAVED.TXT", 0x00);
    auto t = run({"/c"}, "c/WORK");
    // Drive C holds only the empty WORK directory, and directories are not listed themselves.
    EXPECT_EQ(t->wait_exit(), 0) << t->dump();
    EXPECT_EQ(t->screen()[0], kHeaderA);
    EXPECT_EQ(t->screen()[1], "");
    EXPECT_EQ(t->state(), "C:\\WORK") << "listing the starting drive ends in its subdirectory";
}

TEST_F(EndToEnd, UsageScreen)
{
    auto t = run({});
    EXPECT_EQ(t->wait_exit(), 0) << t->dump();
    auto s = t->screen();
    // Only the first 38 characters are compared; the rest of the title row is left open.
    EXPECT_EQ(s[1].substr(0, 38), "          QOR - Ostrevane Version 2.6 ");
    EXPECT_EQ(s[4], std::string(15, ' ') + "Usage:     qor <catalog name> <day> <#> <drive>");
    EXPECT_EQ(s[15], std::string(20, ' ') + "DOS BACKUP users should read QOR.DOC.");
}

}  // namespace
