// QOR.EXE under Wine: whole runs compared with the expected screens of
// tests/screens (which the host build and QOR.COM show too), a walk
// compared line for line with build/qor on the same tree, drives that are
// missing or not ready, and exit statuses. Most runs take their keys from
// a pipe and show their screens as the transcript; one runs on Wine's
// console in a tmux pane.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/tree.h"
#include "terminal.h"
#include "wine.h"

namespace {

// The prefix lasts as long as the test program.
class WineEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { wine::tear_down(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WineEnvironment);

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The transcript's pages: the lines between form-feed lines.
std::vector<std::vector<std::string>> pages_of(const std::string& transcript)
{
    std::vector<std::vector<std::string>> pages(1);
    for (const std::string& line : lines_of(transcript)) {
        if (line == "\f")
            pages.emplace_back();
        else
            pages.back().push_back(line);
    }
    return pages;
}

// Whether a row matches a row of an expected screen, where {DATE} and
// {TIME} stand for the build's date and time.
bool row_matches(const std::string& want, const std::string& got)
{
    std::string pattern;
    for (size_t i = 0; i < want.size(); i++) {
        if (want.compare(i, 6, "{DATE}") == 0) {
            pattern += R"([A-Z][a-z]{2} [ 123]\d \d{4})";
            i += 5;
        } else if (want.compare(i, 6, "{TIME}") == 0) {
            pattern += R"(\d\d:\d\d:\d\d)";
            i += 5;
        } else {
            pattern += std::string("\\x") + "0123456789abcdef"[(want[i] >> 4) & 15] +
                       "0123456789abcdef"[want[i] & 15];
        }
    }
    return std::regex_match(got, std::regex(pattern));
}

// Compares 25 rows with an expected screen; "" when they agree. A row of
// replace stands in for the file's row of that number.
std::string compare_screen(std::vector<std::string> rows, const std::string& name,
                           const std::map<int, std::string>& replace = {})
{
    std::ifstream in(std::string(QOR_SCREENS_DIR) + "/" + name);
    if (!in)
        return "no expected screen " + name;
    std::vector<std::string> want;
    for (std::string line; std::getline(in, line);)
        want.push_back(line);
    want.resize(25);
    rows.resize(25);
    for (const auto& [row, text] : replace)
        want[row - 1] = text;
    std::string diff;
    bool same = true;
    for (int y = 0; y < 25; y++) {
        while (!want[y].empty() && want[y].back() == ' ')
            want[y].pop_back();
        bool ok = row_matches(want[y], rows[y]);
        same = same && ok;
        diff += (ok ? "  " : "! ") + rows[y] + "\n";
    }
    return same ? "" : name + " differs (! marks a row):\n" + diff;
}

class QorExe : public ::testing::Test {
  protected:
    void SetUp() override
    {
        SKIP_WITHOUT_WINE();
        tree.dir("d");
        tree.dir("e");
        wine::map_drive('D', tree.path("d"));
        wine::unmap_drive('E');
        wine::unmap_drive('Q');
    }

    // QOR.EXE with args, started in D:\, keys on standard input.
    wine::Result qor(const std::vector<std::string>& args, const std::string& keys = "")
    {
        return wine::run(wine::qor_command(args), tree.path("d"), keys);
    }

    // n files PREFIX01.TXT on in dir of drive D ("" for its root).
    void files(const std::string& dir, const std::string& prefix, int n)
    {
        for (int i = 1; i <= n; i++) {
            char name[32];
            snprintf(name, sizeof name, "%s%02d.TXT", prefix.c_str(), i);
            tree.file("d/" + dir + name);
        }
    }

    qortest::TempTree tree;
};

TEST_F(QorExe, UsageScreen)
{
    wine::Result r = qor({});
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), 1u) << r.out;
    EXPECT_EQ(compare_screen(pages[0], "usage.txt"), "");
    EXPECT_EQ(r.err, "");
}

TEST_F(QorExe, QuickCheckWithAPageBreak)
{
    files("DOCS/", "F", 20);
    files("", "R", 5);
    wine::Result r = qor({"/d"}, "x");
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), 2u) << r.out;
    EXPECT_EQ(compare_screen(pages[0], "quick-page1.txt"), "");
    EXPECT_EQ(compare_screen(pages[1], "quick-page2.txt"), "");
}

// The catalog is on drive E: Wine gives every file the archive bit, and a
// catalog on the listed drive would show in the list.
TEST_F(QorExe, OverdueAndItsList)
{
    tree.file("e/PCBACKUP/PCBACKUP.LOG");
    tree.date("e/PCBACKUP/PCBACKUP.LOG", 1993, 8, 15);
    wine::map_drive('E', tree.path("e"));
    files("DOCS/", "F", 3);
    files("", "R", 2);
    wine::Result r = qor({"e:\\pcbackup\\pcbackup.log", "Saturday", "7", "D"}, "xy");
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), 2u) << r.out;
    EXPECT_EQ(compare_screen(pages[0], "overdue.txt"), "");
    EXPECT_EQ(compare_screen(pages[1], "overdue-list.txt"), "");
}

// The transcript shows the prompt's page when the next clear ends it, so
// with the typed letter echoed after the prompt.
TEST_F(QorExe, DriveThatDoesNotExist)
{
    files("", "R", 2);
    wine::Result r = qor({"/Q"}, "d");
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), 2u) << r.out;
    EXPECT_EQ(
        compare_screen(pages[0], "nodrive-prompt.txt", {{4, " Enter a valid drive letter: d"}}),
        "");
    EXPECT_EQ(compare_screen(pages[1], "nodrive-list.txt"), "");
}

// Drive E is mapped onto a directory that has gone, as a card reader
// without a card or a network drive whose server is away: the root change
// meets a device error (not ready), which the program's hook makes a
// failed call; the drive check then tells the drive is not valid, its
// first message without a line break before it, and asks for another.
TEST_F(QorExe, DriveThatIsNotReady)
{
    files("", "R", 2);
    wine::map_drive('E', tree.path("gone"));
    wine::Result r = qor({"/E"}, "d");
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), 2u) << r.out;
    std::vector<std::string> want = {" You have requested the backup status of drive E",
                                     " Drive E is not valid on this system",
                                     " Enter a valid drive letter: d"};
    EXPECT_EQ(pages[0], want);
    EXPECT_EQ(compare_screen(pages[1], "nodrive-list.txt"), "");
}

TEST_F(QorExe, ExitStatuses)
{
    // A key wait that no key can answer is no normal end.
    wine::Result r = qor({"/Q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "QOR: end of input while waiting for a key\r\n");
    // An argument too long for its buffer ends the run before anything
    // is opened.
    r = qor({std::string(80, 'A'), "Saturday", "7", "D"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("QOR: the catalog path is longer than 79 characters"), std::string::npos)
        << r.out;
    // No catalog: the advice, the list, exit status 0.
    files("", "R", 1);
    r = qor({"d:\\none\\*.log", "Monday", "7", "D"}, "x");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("No Current Back-Up Catalog Exists"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("D:\\\\R01.TXT"), std::string::npos) << r.out;
}

}  // namespace
