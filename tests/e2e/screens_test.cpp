// The host build against the expected screens of tests/screens, which
// QOR.COM in DOSBox is compared with too: the same runs, the same screens.
#include "support/screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::Terminal;

// The 25 rows of an expected screen.
std::vector<std::string> expected_screen(const std::string& name)
{
    // A file that cannot be opened fails the test without stopping it: no lines are read, and the
    // caller still gets 25 rows, all empty.
    std::ifstream in(std::string(QOR_SCREENS_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        rows.push_back(line);
    }
    // Pads a short file with empty rows and drops lines past the 25th, so callers can index rows 0
    // to 24 unchecked.
    rows.resize(25);
    return rows;
}

// Waits until the pane shows the expected screen; fails with both.
void expect_screen(Terminal& t, const std::string& name)
{
    const auto want = expected_screen(name);
    std::vector<std::string> got;
    // Polls up to 500 times, 20 ms apart, so a screen has about 10 seconds to appear and a match
    // returns at once.
    for (int tries = 0; tries < 500; ++tries) {
        got = t.screen();
        bool same = true;
        for (int y = 0; y < 25 && same; ++y)
            same = qortest::screen_row_matches(want[y], got[y]);
        if (same)
            return;
        usleep(20000);
    }
    std::string diff;
    for (int y = 0; y < 25; ++y)
        diff += (qortest::screen_row_matches(want[y], got[y]) ? "  " : "! ") + got[y] + "\n";
    // Not fatal: the test goes on to its next key or exit check.
    ADD_FAILURE() << name << " differs (! marks a row):\n" << diff;
}

// Each test gets a new fixture and so an empty tree. D has no directory until a test puts a file
// there.
class SharedScreens : public ::testing::Test {
  protected:
    // run() uses this directory both as drive C and as the working directory.
    void SetUp() override { tree.dir("c"); }

    std::unique_ptr<Terminal> run(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = qortest::command_at("1993-08-24 10:00:00");
        argv.push_back(qortest::qor_binary());
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Terminal>(
            argv, tree.path("c"),
            std::map<std::string, std::string>{
                {"QOR_DRIVES", "C=" + tree.path("c") + ";D=" + tree.path("d")},
                {"TERM", "xterm"},
                {"NO_FAKE_STAT", "1"},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}});
    }

    // dir is joined as it stands, so it is empty or ends in a slash: "DOCS/", "F", 3 makes
    // d/DOCS/F01.TXT to F03.TXT.
    void files(const std::string& dir, const std::string& prefix, int n)
    {
        for (int i = 1; i <= n; ++i) {
            char name[32];
            snprintf(name, sizeof name, "%s%02d.TXT", prefix.c_str(), i);
            tree.file("d/" + dir + name, 0x20);
        }
    }

    qortest::TempTree tree;
};

TEST_F(SharedScreens, Usage)
{
    auto t = run({});
    EXPECT_EQ(t->wait_exit(), 0);
    expect_screen(*t, "usage.txt");
}

TEST_F(SharedScreens, OverdueAndItsList)
{
    tree.file("d/PCBACKUP/PCBACKUP.LOG", 0x00);
    // Nine days before the run's clock of 1993-08-24, so past the 7 given below.
    tree.date("d/PCBACKUP/PCBACKUP.LOG", 1993, 8, 15);
    files("DOCS/", "F", 3);
    files("", "R", 2);
    auto t = run({"d:\\pcbackup\\pcbackup.log", "Saturday", "7", "D"});
    expect_screen(*t, "overdue.txt");
    // Sent only once the screen before it has matched or timed out, so the key does not race the
    // drawing.
    t->type("x");
    expect_screen(*t, "overdue-list.txt");
    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0);
}

TEST_F(SharedScreens, QuickCheckWithAPageBreak)
{
    // With the five below, 25 files: their names alone would fill the 25 rows.
    files("DOCS/", "F", 20);
    files("", "R", 5);
    auto t = run({"/d"});
    expect_screen(*t, "quick-page1.txt");
    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0);
    expect_screen(*t, "quick-page2.txt");
}

TEST_F(SharedScreens, DriveThatDoesNotExist)
{
    files("", "R", 2);
    // run() maps only C and D, so Q has no directory behind it; the d typed next names one that
    // has.
    auto t = run({"/Q"});
    expect_screen(*t, "nodrive-prompt.txt");
    t->type("d");
    EXPECT_EQ(t->wait_exit(), 0);
    expect_screen(*t, "nodrive-list.txt");
}

}  // namespace
