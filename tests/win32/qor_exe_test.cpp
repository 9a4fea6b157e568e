// QOR.EXE under Wine: whole runs compared with the expected screens of
// tests/screens (which the host build and QOR.COM show too), a walk
// compared line for line with build/qor on the same tree, drives that are
// missing or not ready, and exit statuses. Most runs take their keys from
// a pipe and show their screens as the transcript; one runs on Wine's
// console in a tmux pane.
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/scratch.h"
#include "support/screens.h"
#include "support/tree.h"
#include "terminal.h"
#include "wine.h"

namespace {

using qortest::lines_of;

// The prefix lasts as long as the test program.
class WineEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { wine::tear_down(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WineEnvironment);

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
        bool ok = qortest::screen_row_matches(want[y], rows[y]);
        same = same && ok;
        diff += (ok ? "  " : "! ") + rows[y] + "\n";
    }
    return same ? "" : name + " differs (! marks a row):\n" + diff;
}

// Every entry below root with its mode, size, write and change times and
// DOS attributes: a run that writes nothing, attributes included, leaves
// the snapshot the same (reading changes only access times).
std::string snapshot(const std::string& root)
{
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st;
        if (lstat(e.path().c_str(), &st) != 0)
            continue;
        char attrib[64] = "";
        ssize_t n = lgetxattr(e.path().c_str(), "user.DOSATTRIB", attrib, sizeof attrib - 1);
        attrib[n > 0 ? n : 0] = '\0';
        std::ostringstream line;
        line << e.path().string().substr(root.size()) << " " << std::oct << st.st_mode << std::dec
             << " " << st.st_size << " " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << " "
             << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec << " " << attrib;
        entries.push_back(line.str());
    }
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& e : entries)
        text += e + "\n";
    return text;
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
            tree.file("d/" + dir + name, 0x20);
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

// The overdue outcome for a catalog written on 15 August 1993, and what
// follows it.
struct OverdueRow {
    const char* name;
    const char* catalog;               // its host path in the tree
    bool catalog_drive_e;              // E maps the tree's e
    const char* start;                 // where the run starts, in the tree
    std::vector<std::string> args;     // the catalog as the command line names it, ...
    std::vector<std::string> screens;  // the first pages, as expected
    size_t pages;                      // the run's pages; 0: at least the screens
};

void PrintTo(const OverdueRow& row, std::ostream* os)
{
    *os << row.name;
}

class QorExeOverdue : public QorExe, public ::testing::WithParamInterface<OverdueRow> {};

TEST_P(QorExeOverdue, OverdueScreens)
{
    const OverdueRow& row = GetParam();
    tree.file(row.catalog, 0x20);
    tree.date(row.catalog, 1993, 8, 15);
    if (row.catalog_drive_e)
        wine::map_drive('E', tree.path("e"));
    files("DOCS/", "F", 3);
    files("", "R", 2);
    std::string before = snapshot(tree.path());
    wine::Result r = wine::run(wine::qor_command(row.args), tree.path(row.start), "xy");
    EXPECT_EQ(snapshot(tree.path()), before) << "the run changed a file or an attribute";
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    if (row.pages != 0)
        ASSERT_EQ(pages.size(), row.pages) << r.out;
    else
        ASSERT_GE(pages.size(), row.screens.size()) << r.out;
    for (size_t i = 0; i < row.screens.size(); i++)
        EXPECT_EQ(compare_screen(pages[i], row.screens[i]), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, QorExeOverdue,
                         ::testing::ValuesIn(std::vector<OverdueRow>{
                             // The catalog is on drive E: Wine gives every file the archive
                             // bit, and a catalog on the listed drive would show in the list.
                             {"CatalogOnAnotherDrive",
                              "e/PCBACKUP/PCBACKUP.LOG",
                              true,
                              "d",
                              {"e:\\pcbackup\\pcbackup.log", "Saturday", "7", "D"},
                              {"overdue.txt", "overdue-list.txt"},
                              2},
                             // A catalog typed by its long names, as every Windows program
                             // finds it: the full check finds it and shows the same screens.
                             {"CatalogByItsLongName",
                              "e/My Backups/catalog of files.log",
                              true,
                              "d",
                              {"E:\\My Backups\\catalog of files.log", "Saturday", "7", "D"},
                              {"overdue.txt"},
                              2},
                             // A catalog path relative to where the run starts, in a directory
                             // with a long name: the starting directory is the system's, taken
                             // in its short form, and the catalog is found below it.
                             {"CatalogBelowTheStartingDirectory",
                              "d/MY WORK/CAT/CATALOG.LOG",
                              false,
                              "d/MY WORK",
                              {"cat\\catalog.log", "Saturday", "7", "D"},
                              {"overdue.txt"},
                              0},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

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

// The command line reaches the program in code page 437, the code page of
// its names and of its screen: an e acute typed as the drive letter is the
// e acute of the prompt (in the ANSI code page it would be code page 437's
// theta).
TEST_F(QorExe, ArgumentsInTheProgramsCodePage)
{
    files("", "R", 2);
    wine::Result r = qor({"/\xC3\xA9"}, "d");
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), 2u) << r.out;
    ASSERT_GE(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][1], " You have requested the backup status of drive \xC3\xA9");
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
    // Keys from a pipe that name no usable drive: the third failed drive
    // check ends the run, where the prompts would otherwise go on for ever.
    r = qor({"/Q"}, "qqqqqq");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err,
              "QOR: drive Q is not valid; giving up after 3 drive checks failed in a row with "
              "keys that come from no console\r\n");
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

// The listed lines of a transcript: those that begin with the drive.
std::vector<std::string> listed(const std::string& transcript, const std::string& drive)
{
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(transcript)) {
        if (line.rfind(drive, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Whether two listed paths name the same entry, where a short name that
// the system made for a long name may take another form on each side
// (Wine forms its own, "A_LO~XYZ.TEX" where DOS makes "ALONGF~1.TEX"):
// such a name stands for the same entry when both sides show a made name
// ('~') with the same extension.
bool same_entry(const std::string& a, const std::string& b)
{
    std::vector<std::string> pa, pb;
    std::stringstream sa(a), sb(b);
    for (std::string part; std::getline(sa, part, '\\');)
        pa.push_back(part);
    for (std::string part; std::getline(sb, part, '\\');)
        pb.push_back(part);
    if (pa.size() != pb.size())
        return false;
    for (size_t i = 0; i < pa.size(); i++) {
        if (pa[i] == pb[i])
            continue;
        auto ext = [](const std::string& n) {
            size_t dot = n.rfind('.');
            return dot == std::string::npos ? std::string() : n.substr(dot);
        };
        if (pa[i].find('~') == std::string::npos || pb[i].find('~') == std::string::npos ||
            ext(pa[i]) != ext(pb[i]))
            return false;
    }
    return true;
}

// The same tree as drive D of QOR.EXE under Wine and of build/qor: both
// list the same entries in the same order. The tree holds what the walk
// and the lister must tell apart: hidden and system files and directories
// (never found), a read-only file, long names of files and directories
// (shown by their short names), a file without extension, a chain of 16
// directories (the walk's depth limit) and a chain of long names that
// passes DOS's path limit. Names are in upper case, so that Wine's order
// (names compared without case) and the host build's (by bytes) agree.
// Wine gives every file the archive bit and no directory the archive or
// read-only bit, whatever user.DOSATTRIB says, so the tree has neither a
// file whose bit is cleared nor a directory that is not entered for its
// archive bit: those decisions are the core's, tested with the host build.
TEST_F(QorExe, WalkAsTheHostBuildWalks)
{
    tree.file("d/DOCS/LETTER.TXT", 0x20);
    tree.file("d/DOCS/DEEP/ER/NOTE.TXT", 0x20);
    tree.file("d/DOCS/DEEP/PLAN.TXT", 0x20);
    tree.file("d/ROOTA.TXT", 0x20);
    tree.file("d/HIDDEN.TXT", 0x22);
    tree.file("d/SYSTEM.TXT", 0x24);
    tree.file("d/READONLY.TXT", 0x21);
    chmod(tree.path("d/READONLY.TXT").c_str(), 0444);
    tree.file("d/HIDEDIR/SECRET.TXT", 0x20);
    tree.attrib("d/HIDEDIR", 0x12);
    tree.file("d/SYSDIR/X.TXT", 0x20);
    tree.attrib("d/SYSDIR", 0x14);
    tree.file("d/NOEXT", 0x20);
    tree.file("d/A LONG FILE NAME.TEXT", 0x20);
    tree.file("d/LONG DIRECTORY NAME/INNER.TXT", 0x20);
    std::string chain = "d";
    for (char c = 'A'; c <= 'P'; c++) {
        chain += std::string("/") + c;
        tree.file(chain + "/F.TXT", 0x20);
    }
    std::string longs = "d/PATHLIMI";
    for (int i = 1; i <= 8; i++) {
        longs += "/LEVEL00" + std::to_string(i);
        tree.file(longs + "/F.TXT", 0x20);
    }
    tree.dir("c");

    std::string before = snapshot(tree.path());
    wine::Result exe = qor({"/D"}, "xxxx");
    EXPECT_EQ(snapshot(tree.path()), before) << "the run changed a file or an attribute";
    ASSERT_EQ(exe.status, 0) << exe.err;
    wine::Result host = wine::run(
        {"env", "QOR_DRIVES=C=" + tree.path("c") + ";D=" + tree.path("d"), QOR_HOST_PATH, "/D"},
        tree.path("c"), "xxxx", 60);
    ASSERT_EQ(host.status, 0) << host.err;

    std::vector<std::string> exe_list = listed(exe.out, "D:\\");
    std::vector<std::string> host_list = listed(host.out, "D:\\");
    ASSERT_EQ(exe_list.size(), host_list.size()) << exe.out << "\n" << host.out;
    for (size_t i = 0; i < exe_list.size(); i++)
        EXPECT_TRUE(same_entry(exe_list[i], host_list[i])) << exe_list[i] << " / " << host_list[i];
    EXPECT_EQ(exe_list.size(), 28u) << "14 files of the chain, 6 of the long names, 8 more";
}

// Whether a path of the screens' list ("D:\\MYDOCU~1\\NOTES.TXT", the
// root's backslash doubled as the screens show it) names the entry of a
// long path of --list: each level the same name, or a short name that the
// system made for the long one.
bool short_form_of(const std::string& shown, const std::string& long_path)
{
    auto levels = [](const std::string& path) {
        std::vector<std::string> parts;
        std::stringstream in(path);
        for (std::string part; std::getline(in, part, '\\');) {
            if (!part.empty())
                parts.push_back(part);
        }
        return parts;
    };
    std::vector<std::string> s = levels(shown), l = levels(long_path);
    if (s.size() != l.size())
        return false;
    for (size_t i = 0; i < s.size(); i++) {
        if (strcasecmp(s[i].c_str(), l[i].c_str()) != 0 && s[i].find('~') == std::string::npos)
            return false;
    }
    return true;
}

TEST_F(QorExe, HelpAndVersion)
{
    wine::Result r = qor({"--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Usage: QOR <catalog name> <day> <#> <drive>", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("QOR_DRIVES and QOR_SINCE do not apply on Windows"), std::string::npos);
    EXPECT_EQ(r.err, "");
    r = qor({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "QOR 2.6\n");
    r = qor({"--version", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "QOR: --version takes no arguments (see QOR --help)\r\n");
}

// The check alone at each outcome, on Tuesday 24 August 1993, with its
// line and its exit status; the catalog is on drive E.
TEST_F(QorExe, CheckOutcomes)
{
    tree.file("e/CAT/OLD.LOG", 0x20);
    tree.date("e/CAT/OLD.LOG", 1993, 8, 15);
    tree.file("e/CAT/NEW.LOG", 0x20);
    tree.date("e/CAT/NEW.LOG", 1993, 8, 20);
    tree.file("e/My Backups/catalog of files.log", 0x20);
    tree.date("e/My Backups/catalog of files.log", 1993, 8, 15);
    wine::map_drive('E', tree.path("e"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"e:\\cat\\old.log", "Saturday", "7"},
         10,
         "backup overdue: last backup 1993-08-15, today 1993-08-24 (9 days, 7 permitted)\n"},
        {{"e:\\cat\\new.log", "Tuesday", "30"},
         11,
         "scheduled backup day: last backup 1993-08-20, today 1993-08-24 (4 days, 30 "
         "permitted)\n"},
        {{"e:\\cat\\new.log", "Friday", "30"},
         0,
         "backup up to date: last backup 1993-08-20, today 1993-08-24 (4 days, 30 permitted)\n"},
        {{"e:\\My Backups\\catalog of files.log", "Saturday", "7"},
         10,
         "backup overdue: last backup 1993-08-15, today 1993-08-24 (9 days, 7 permitted)\n"},
        {{"E:\\MY BACKUPS\\Catalog Of Files.LOG", "Saturday", "7"},
         10,
         "backup overdue: last backup 1993-08-15, today 1993-08-24 (9 days, 7 permitted)\n"},
        {{"e:\\My Backups\\catalog of files.log.", "Saturday", "7"},
         12,
         "no backup catalog: nothing readable matches \"e:\\My Backups\\catalog of files.log.\"; "
         "today 1993-08-24\n"},
        {{"e:\\none\\*.log", "Friday", "7"},
         12,
         "no backup catalog: nothing readable matches e:\\none\\*.log; today 1993-08-24\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        wine::Result r = qor(args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// A catalog of 1 January 1980 seen on Thursday 9 May 2086: 38,845 days,
// past DOS's 16 bits, told as they are on the screens and by --check.
TEST_F(QorExe, CountPastSixteenBits)
{
    tree.file("e/CAT.LOG", 0x20);
    tree.date("e/CAT.LOG", 1980, 1, 1);
    wine::map_drive('E', tree.path("e"));
    auto on_2086_05_09 = [&](const std::vector<std::string>& args) {
        // The command with the clock of 2086 in place of 1993's.
        std::vector<std::string> argv = wine::qor_command(args);
        std::vector<std::string> clock = qortest::command_at("2086-05-09 10:00:00");
        std::copy(clock.begin(), clock.end(), argv.begin());
        return wine::run(argv, tree.path("d"), "xx");
    };
    wine::Result r = on_2086_05_09({"--check", "e:\\cat.log", "Friday", "7"});
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_EQ(r.out,
              "backup overdue: last backup 1980-01-01, today 2086-05-09 (38845 days, 7 "
              "permitted)\n");
    r = on_2086_05_09({"e:\\cat.log", "Friday", "7", "D"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto pages = pages_of(r.out);
    ASSERT_GE(pages.size(), 1u) << r.out;
    ASSERT_GE(pages[0].size(), 5u) << r.out;
    EXPECT_EQ(pages[0][1], " Today is Thursday, 5/9/2086");
    EXPECT_EQ(pages[0][4], " It has been 38845 days since the last backup.  Back up NOW!!!");
}

// --list on a tree with long names: each changed file by its long Windows
// path, the same files in the same order as the screens list them by their
// short names; NUL-ended with -0. A directory past DOS's path limit, which
// the screens do not search, --list walks like any other.
TEST_F(QorExe, ListByLongPaths)
{
    tree.file("d/My Documents/Letter to Anna.txt", 0x20);
    tree.file("d/My Documents/NOTES.TXT", 0x20);
    tree.file("d/My Documents/Old Letters/From Anna, 1992.txt", 0x20);
    tree.file("d/ROOTA.TXT", 0x20);
    tree.file("d/HIDDEN.TXT", 0x22);
    tree.file("d/A Long File Name.text", 0x20);
    std::string longs = "d/PATHLIMI";
    for (int i = 1; i <= 8; i++) {
        longs += "/LEVEL00" + std::to_string(i);
        if (i == 6 || i == 8)
            tree.file(longs + "/F.TXT", 0x20);  // the one at 8 is past the limit
    }

    wine::Result r = qor({"--list", "D"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> got = lines_of(r.out);
    const std::string past_limit =
        "D:\\PATHLIMI\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\"
        "LEVEL005\\LEVEL006\\LEVEL007\\LEVEL008\\F.TXT";
    std::vector<std::string> want = {
        "D:\\My Documents\\Old Letters\\From Anna, 1992.txt",
        "D:\\My Documents\\Letter to Anna.txt",
        "D:\\My Documents\\NOTES.TXT",
        past_limit,
        "D:\\PATHLIMI\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL005\\LEVEL006\\F.TXT",
        "D:\\A Long File Name.text",
        "D:\\ROOTA.TXT",
    };
    // The order within a directory is Wine's: compared as sets of lines,
    // then line for line against the screens' list below.
    std::vector<std::string> sorted_got = got, sorted_want = want;
    std::sort(sorted_got.begin(), sorted_got.end());
    std::sort(sorted_want.begin(), sorted_want.end());
    EXPECT_EQ(sorted_got, sorted_want) << r.out;

    wine::Result screens = qor({"/D"}, "xxxx");
    ASSERT_EQ(screens.status, 0) << screens.err;
    std::vector<std::string> shown = listed(screens.out, "D:\\");
    std::vector<std::string> within = got;
    std::erase(within, past_limit);
    ASSERT_EQ(shown.size(), within.size()) << screens.out;
    for (size_t i = 0; i < shown.size(); i++)
        EXPECT_TRUE(short_form_of(shown[i], within[i])) << shown[i] << " / " << within[i];

    r = qor({"--list", "-0", "d:"});
    EXPECT_EQ(r.status, 0);
    std::string nul_ended;
    for (const std::string& line : got)
        nul_ended += line + '\0';
    EXPECT_EQ(r.out, nul_ended);
}

// --list walks the whole drive by its long paths, as on Linux: 16 levels
// down and a path of more than 260 characters, past DOS's limits and the
// system's MAX_PATH. A Unix name with an escape character, which Wine
// shows as it stands and DOS cannot name, is listed as it is into a pipe;
// a directory of such a name, which Wine refuses in a path, is told (its
// name made safe for a terminal), with exit status 1.
TEST_F(QorExe, ListGoesPastTheDosLimits)
{
    std::string deep = "d";
    for (int i = 1; i <= 16; i++)
        deep += "/LEVEL" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    tree.file(deep + "/DEEP.TXT", 0x20);
    std::string far = "d";
    for (int i = 0; i < 24; i++)
        far += "/ABCDEFGHIJ";
    tree.file(far + "/FAR.TXT", 0x20);
    tree.file("d/esc\033[31mred.txt", 0x20);
    tree.file("d/ESC\033DIR/INSIDE.TXT", 0x20);

    wine::Result r = qor({"--list", "D"});
    EXPECT_EQ(r.status, 1) << r.err;
    auto windows = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return "D:" + path.substr(1);
    };
    std::vector<std::string> want = {windows(far + "/FAR.TXT"), windows(deep + "/DEEP.TXT"),
                                     "D:\\esc\033[31mred.txt"};
    std::vector<std::string> got = lines_of(r.out);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << r.out;
    EXPECT_GT(want[0].size(), 260u);
    EXPECT_EQ(r.err,
              "QOR: \"D:\\ESC?DIR\": cannot be searched: the system refuses its name in a "
              "path\r\n");
}

// --summary on a tree with long names: the folders by their long names,
// however deep, a cache marked, a directory the system refuses to search
// counted in one line; no key read, --check's exit status.
TEST_F(QorExe, SummaryByLongNames)
{
    tree.file("e/CAT/OLD.LOG", 0x20);
    tree.date("e/CAT/OLD.LOG", 1993, 8, 15);
    wine::map_drive('E', tree.path("e"));
    tree.file("d/My Documents/Letter to Anna.txt", std::string(3000, 'a'));
    tree.attrib("d/My Documents/Letter to Anna.txt", 0x20);
    tree.file("d/My Documents/Old Letters/From Anna, 1992.txt", 0x20);
    tree.file("d/My Documents/Old Letters/To Anna, 1992.txt", 0x20);
    tree.file("d/Browser Cache/entry one.bin", 0x20);
    tree.file("d/My Documents/NOTES.TXT", 0x20);
    tree.file("d/ROOTA.TXT", 0x20);
    std::string longs = "d/PATHLIMI";
    for (int i = 1; i <= 8; i++)
        longs += "/LEVEL00" + std::to_string(i);
    tree.file(longs + "/F.TXT", 0x20);
    tree.file("d/ESC\033DIR/INSIDE.TXT", 0x20);

    wine::Result r = qor({"--summary", "e:\\cat\\old.log", "Saturday", "7", "D"});
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> want = {
        "Backup overdue: last backup 1993-08-15, 9 days ago (7 permitted)",
        "7 files changed since then, 3.1 kB",
        "  4  3.0 kB  My Documents",
        "  1    14 B  (top folder)",
        "  1    14 B  Browser Cache *",
        "  1    14 B  PATHLIMI\\LEVEL001\\LEVEL002\\…\\LEVEL006\\LEVEL007\\LEVEL008",
        "* a cache: tag it (CACHEDIR.TAG) or exclude it: Browser Cache",
        "1 folder or file could not be read (QOR --list D names them)",
        "Every changed file: QOR --list D",
    };
    EXPECT_EQ(lines_of(r.out), want) << r.out;
}

// --summary on Wine's console: the lines, the outcome in colour, and the
// end without a key.
TEST_F(QorExe, SummaryOnTheConsole)
{
    tree.file("e/CAT/OLD.LOG", 0x20);
    tree.date("e/CAT/OLD.LOG", 1993, 8, 15);
    wine::map_drive('E', tree.path("e"));
    tree.file("d/My Documents/Letter to Anna.txt", 0x20);
    tree.file("d/ROOTA.TXT", 0x20);
    qortest::Terminal t(wine::qor_command({"--summary", "e:\\cat\\old.log", "Saturday", "7", "D"}),
                        tree.path("d"), wine::environment(), false);
    ASSERT_EQ(t.wait_exit(30000), 10) << t.dump();
    ASSERT_TRUE(t.wait_text("Every changed file: QOR --list D")) << t.dump();
    std::vector<std::string> rows = t.screen();
    auto first = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
        return row.rfind("Backup overdue: ", 0) == 0;
    });
    ASSERT_NE(first, rows.end()) << t.dump();
    EXPECT_EQ(*first, "Backup overdue: last backup 1993-08-15, 9 days ago (7 permitted)");
    EXPECT_EQ(*(first + 2), "  1    14 B  (top folder)") << t.dump();
    EXPECT_EQ(*(first + 3), "  1    14 B  My Documents") << t.dump();
    std::string coloured = t.screen(true)[static_cast<size_t>(first - rows.begin())];
    // Bright red (attribute 0Ch) as Wine's console draws it on a terminal.
    EXPECT_EQ(coloured.rfind("\x1b[91mBackup overdue\x1b[39m: last backup", 0), 0u)
        << qortest::sh_quote(coloured);
}

TEST_F(QorExe, ListErrors)
{
    wine::Result r = qor({"--list", "Q"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "QOR: --list: drive Q is not valid: the system has no drive Q\r\n");
    wine::map_drive('E', tree.path("gone"));
    r = qor({"--list", "E"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "QOR: --list: drive E cannot be read: not ready (device error 2)\r\n");
    r = qor({"--list", "DD"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "QOR: --list takes [-0] and one drive letter (see QOR --help)\r\n");
}

// The console itself: QOR.EXE on Wine's console in a tmux pane of 80 x 25,
// drawing through its own console buffer. The pause's page as expected,
// the prompt highlighted; F1, an extended key, ends the pause with its
// first code.
TEST_F(QorExe, OnTheConsole)
{
    files("DOCS/", "F", 20);
    files("", "R", 5);
    qortest::Terminal t(wine::qor_command({"/d"}), tree.path("d"), wine::environment(), false);
    ASSERT_TRUE(t.wait_row(24, "                          Press Any Key To Continue", 30000))
        << t.dump();
    EXPECT_EQ(compare_screen(t.screen(), "quick-page1.txt"), "");
    // Bright white (attribute 0Fh) as Wine's console draws it on a terminal.
    EXPECT_EQ(t.screen(true)[23], std::string(26, ' ') + "\x1b[97mPress Any Key To Continue")
        << "the prompt is highlighted, the columns before it are not";
    t.type("F1", true);
    EXPECT_EQ(t.wait_exit(30000), 0) << t.dump();
    EXPECT_TRUE(t.wait_text("D:\\\\R05.TXT")) << t.dump();
}

}  // namespace
