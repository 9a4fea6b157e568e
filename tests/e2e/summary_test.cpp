// qor --summary as a person meets it at login: a home with a known set of
// changes (a cache without a tag and one with it, a photo folder with a
// blank in its name, a folder with a Cyrillic name, a folder deeper than
// DOS reaches, files at the top, files the exclude file leaves out), its
// lines exactly when piped and on terminals of 60 and 20 columns, with
// and without colour; nothing changed; the exit statuses, which are
// --check's for the same arguments.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_process.h"
#include "support/ctime.h"
#include "support/fake_clock.h"
#include "support/scratch.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::lines_of;

const char kTag[] = "Signature: 8a477f597d28d172789f06886806bc55\n";

// Sixteen levels below the home, past DOS's depth and path length.
std::string deep_folder()
{
    std::string path = "deep";
    for (int i = 1; i <= 16; i++)
        path += std::string("/level-") + (i < 10 ? "0" : "") + std::to_string(i);
    return path;
}

// home/ is drive C, backup/ (the catalog, which the backup rewrites, and
// the exclude file) drive D. The catalog is dated two weeks before the
// runs' Tuesday 24 August 1993; every file of the home changed after it.
struct Home {
    Home()
    {
        for (int i = 0; i < 10; i++)
            tree.file("home/.config/Code/Cache/data_" + std::to_string(i), std::string(1000, 'c'));
        tree.file("home/.config/Code/settings.json", "{}");
        tree.file("home/.cache/pip/CACHEDIR.TAG", kTag);
        tree.file("home/.cache/pip/wheel.whl", std::string(5000, 'w'));
        for (int i = 1; i <= 4; i++)
            tree.file("home/Pictures/Crete 2025/IMG_" + std::to_string(i) + ".jpg",
                      std::string(250000, 'p'));
        tree.file("home/Documents/Проекты/План на 2027 год.txt", "plan\n");
        tree.file("home/Documents/Проекты/Смета.ods", std::string(1500, 's'));
        tree.file("home/" + deep_folder() + "/scan.pdf", std::string(90000, 'd'));
        tree.file("home/top.txt", "top\n");
        tree.file("home/notes.md", "notes\n");
        tree.file("home/build/main.o", std::string(7000, 'o'));
        tree.file("backup/excludes", "*.o\n");
        tree.file("backup/catalog.log");
        tree.date("backup/catalog.log", 1993, 8, 10);
    }

    std::map<std::string, std::string> env() const
    {
        return {{"QOR_DRIVES", "C=" + tree.path("home") + ";D=" + tree.path("backup")},
                {"QOR_SINCE", tree.path("backup/catalog.log")},
                {"QOR_EXCLUDE", tree.path("backup/excludes")},
                {"NO_FAKE_STAT", "1"},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    }

    // qor ARGS on Tuesday 24 August 1993, output piped.
    qortest::ProcessResult run(const std::vector<std::string>& args,
                               std::map<std::string, std::string> more = {}) const
    {
        std::vector<std::string> argv = qortest::command_at("1993-08-24 10:00:00");
        argv.push_back(qortest::qor_binary());
        argv.insert(argv.end(), args.begin(), args.end());
        std::map<std::string, std::string> e = env();
        for (const auto& [name, value] : more)
            e[name] = value;
        return qortest::run_process(argv, tree.root(), e, "");
    }

    std::vector<std::string> summary_args(const std::string& day = "Saturday",
                                          const std::string& days = "7") const
    {
        return {"--summary", "D:\\catalog.log", day, days, "C"};
    }

    qortest::TempTree tree;
};

const std::vector<std::string> kAt80 = {
    "Backup overdue: last backup 1993-08-10, 14 days ago (7 permitted)",
    "21 files changed since then, 1.1 MB",
    "  10   10 kB  .config/Code/Cache *",
    "   4  1.0 MB  Pictures/Crete 2025",
    "   2  1.5 kB  Documents/Проекты",
    "   2    10 B  (top folder)",
    "   1   90 kB  deep/level-01/level-02/level-03/…/level-14/level-15/level-16",
    "   1    44 B  .cache/pip",
    "   1     2 B  (elsewhere)",
    "* a cache: tag it (CACHEDIR.TAG) or exclude it: .config/Code/Cache",
    "Every changed file: qor --list C",
};

TEST(Summary, LinesOfAHomeWithKnownChanges)
{
    Home home;
    qortest::ProcessResult r = home.run(home.summary_args());
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(r.out), kAt80) << r.out;

    // The count is --list's, line for line.
    qortest::ProcessResult list = home.run({"--list", "C"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(lines_of(list.out).size(), 21u) << list.out;

    // The advice's line, added to the exclude file, leaves the cache out.
    const std::string advice = kAt80[kAt80.size() - 2];
    const std::string line = advice.substr(advice.find("exclude it: ") + 12);
    qortest::write_file(home.tree.path("backup/excludes"), "*.o\n" + line + "\n");
    r = home.run(home.summary_args());
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[1], "11 files changed since then, 1.1 MB") << r.out;
    EXPECT_EQ(r.out.find("Cache"), std::string::npos) << r.out;
}

// A cache whose name holds what a pattern reads as its own, and one whose
// name begins a comment: each line of advice, added to the exclude file,
// leaves its cache out.
TEST(Summary, TheAdvicesExcludeLineNamesTheCacheExactly)
{
    for (const char* name : {"Cache [old]*", "#cache"}) {
        SCOPED_TRACE(name);
        Home home;
        for (int i = 0; i < 40; i++)
            home.tree.file(std::string("home/") + name + "/" + std::to_string(i), "c");
        qortest::ProcessResult r = home.run(home.summary_args());
        std::vector<std::string> lines = lines_of(r.out);
        ASSERT_GE(lines.size(), 2u) << r.out;
        const std::string advice = lines[lines.size() - 2];
        ASSERT_NE(advice.find("exclude it: "), std::string::npos) << r.out;
        const std::string line = advice.substr(advice.find("exclude it: ") + 12);
        qortest::write_file(home.tree.path("backup/excludes"), "*.o\n" + line + "\n");
        r = home.run(home.summary_args());
        EXPECT_EQ(lines_of(r.out)[1], "21 files changed since then, 1.1 MB") << line << "\n"
                                                                             << r.out;
    }
}

// A terminal of 60 columns and one of 20: the same lines, each within the
// width; the run ends by itself, with no key typed. The outcome is in
// colour, unless NO_COLOR says otherwise.
TEST(Summary, OnTerminalsOfAnyWidth)
{
    Home home;
    const std::vector<std::string> at60 = {
        "Backup overdue: last backup 1993-08-10, 14 days ago (7 perm…",
        "21 files changed since then, 1.1 MB",
        "  10   10 kB  .config/Code/Cache *",
        "   4  1.0 MB  Pictures/Crete 2025",
        "   2  1.5 kB  Documents/Проекты",
        "   2    10 B  (top folder)",
        "   1   90 kB  deep/level-01/…/level-15/level-16",
        "   1    44 B  .cache/pip",
        "   1     2 B  (elsewhere)",
        "* a cache: tag it (CACHEDIR.TAG) or exclude it: .conf…/Cache",
        "Every changed file: qor --list C",
    };
    std::vector<std::string> argv = qortest::command_at("1993-08-24 10:00:00");
    argv.push_back(qortest::qor_binary());
    std::vector<std::string> args = home.summary_args();
    argv.insert(argv.end(), args.begin(), args.end());
    {
        qortest::Terminal term(argv, home.tree.root(), home.env(), false, 60, 25);
        ASSERT_EQ(term.wait_exit(), 10) << term.dump();
        std::vector<std::string> rows = term.screen();
        rows.resize(at60.size());
        EXPECT_EQ(rows, at60) << term.dump();
        std::string first = term.screen(true)[0];
        EXPECT_NE(first.find("\033[1m\033[31mBackup overdue\033[0m"), std::string::npos) << first;
        EXPECT_EQ(term.screen(true)[1].find('\033'), std::string::npos)
            << "colour on the outcome only";
    }
    {
        std::map<std::string, std::string> env = home.env();
        env["NO_COLOR"] = "1";
        qortest::Terminal term(argv, home.tree.root(), env, false, 20, 25);
        ASSERT_EQ(term.wait_exit(), 10) << term.dump();
        std::vector<std::string> rows = term.screen(true);
        for (size_t i = 0; i < kAt80.size(); i++) {
            EXPECT_EQ(rows[i].find('\033'), std::string::npos) << rows[i];
            EXPECT_LE(qortest::lines_of(rows[i]).size(), 1u);
        }
        std::vector<std::string> plain = term.screen();
        EXPECT_EQ(plain[0], "Backup overdue: las…") << term.dump();
        EXPECT_EQ(plain[2], "  10   10 kB  .conf…") << term.dump();
        EXPECT_EQ(plain[kAt80.size()], "") << "one row a line: " << term.dump();
    }
}

// Right after a backup (by the real clock, the catalog made after every
// file): the outcome and one line, no more.
TEST(Summary, NothingChanged)
{
    Home home;
    ASSERT_TRUE(qortest::pass_clock(home.tree.path("backup/probe"),
                                    qortest::ctime_of(home.tree.path("home/build/main.o"))));
    home.tree.file("backup/catalog.log");
    std::vector<std::string> argv = {
        qortest::qor_binary(), "--summary", "D:\\catalog.log", "Monday", "7", "C"};
    qortest::ProcessResult r = qortest::run_process(argv, home.tree.root(), home.env(), "");
    time_t now = time(nullptr);
    char today[16];
    strftime(today, sizeof today, "%Y-%m-%d", localtime(&now));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("Backup up to date: last backup ") + today +
                         ", today (7 permitted)\nNo file changed since then.\n");
}

// Every change in one folder (a drive of the homes, one of which
// changed): the groups are that folder's, by their paths from the root.
TEST(Summary, AllChangesInOneFolder)
{
    Home home;
    home.tree.file("homes/me/Letters/a.txt", "aa");
    home.tree.file("homes/me/Letters/b.txt", "bb");
    home.tree.file("homes/me/Music/c.mp3", "ccc");
    home.tree.file("homes/me/.profile", "d");
    std::map<std::string, std::string> env = {
        {"QOR_DRIVES", "C=" + home.tree.path("homes") + ";D=" + home.tree.path("backup")}};
    qortest::ProcessResult r = home.run(home.summary_args(), env);
    const std::vector<std::string> want = {
        "Backup overdue: last backup 1993-08-10, 14 days ago (7 permitted)",
        "4 files changed since then, 8 B",
        "  2     4 B  me/Letters",
        "  1     3 B  me/Music",
        "  1     1 B  me (its own files)",
        "Every changed file: qor --list C",
    };
    EXPECT_EQ(lines_of(r.out), want) << r.out;
}

// Nine folders, and files in none of them: eight folders and the rest,
// so that the folders and the rest take nine lines at most.
TEST(Summary, NineFoldersAndFilesInNone)
{
    Home home;
    std::vector<std::string> want = {
        "Backup overdue: last backup 1993-08-10, 14 days ago (7 permitted)",
        "12 files changed since then, 12 B",
        "  3     3 B  r/sub",
    };
    for (int i = 1; i <= 8; i++) {
        home.tree.file("home2/f" + std::to_string(i) + "/a.txt", "a");
        if (i <= 7)
            want.push_back("  1     1 B  f" + std::to_string(i));
    }
    for (const char* f : {"r/sub/a", "r/sub/b", "r/sub/c", "r/d"})
        home.tree.file(std::string("home2/") + f, "x");
    want.push_back("  2     2 B  (elsewhere)");  // f8, and r/d above r/sub
    want.push_back("Every changed file: qor --list C");
    std::map<std::string, std::string> env = {
        {"QOR_DRIVES", "C=" + home.tree.path("home2") + ";D=" + home.tree.path("backup")}};
    qortest::ProcessResult r = home.run(home.summary_args(), env);
    EXPECT_EQ(lines_of(r.out), want) << r.out;
}

// Names a terminal shows at two columns a character, or not as they
// stand: on a terminal of 24 columns each line is one row, shortened by
// the columns the characters take; a byte that is no UTF-8 is quoted.
TEST(Summary, WideAndUndecodableNames)
{
    qortest::TempTree tree;
    tree.file("home/写真/東京 2025/a.jpg", "aa");
    tree.file("home/写真/東京 2025/b.jpg", "bb");
    tree.file("home/bad\xff/x.txt", "x");
    tree.file("backup/catalog.log");
    tree.date("backup/catalog.log", 1993, 8, 10);
    std::map<std::string, std::string> env = {
        {"QOR_DRIVES", "C=" + tree.path("home") + ";D=" + tree.path("backup")},
        {"QOR_SINCE", tree.path("backup/catalog.log")},
        {"NO_FAKE_STAT", "1"},
        {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    std::vector<std::string> argv = qortest::command_at("1993-08-24 10:00:00");
    for (const char* a : {"--summary", "D:\\catalog.log", "Friday", "30", "C"})
        argv.push_back(a);
    argv.insert(argv.begin() + static_cast<ptrdiff_t>(argv.size()) - 5, qortest::qor_binary());
    qortest::ProcessResult r = qortest::run_process(argv, tree.root(), env, "");
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{
                                   "Backup up to date: last backup 1993-08-10, 14 days ago (30 "
                                   "permitted)",
                                   "3 files changed since then, 5 B",
                                   "  2     4 B  写真/東京 2025",
                                   "  1     1 B  'bad'$'\\377'",
                                   "Every changed file: qor --list C",
                               }))
        << r.out;

    qortest::Terminal term(argv, tree.root(), env, false, 24, 25);
    ASSERT_EQ(term.wait_exit(), 0) << term.dump();
    std::vector<std::string> rows = term.screen();
    EXPECT_EQ(rows[2], "  2     4 B  写真/… 2025") << term.dump();
    EXPECT_EQ(rows[3], "  1     1 B  'bad'…\\377'") << term.dump();
    EXPECT_EQ(rows[4], "Every changed file: qor…") << term.dump();
}

struct StatusRow {
    const char* name;
    std::vector<std::string> args;  // after --check or --summary: <catalog name> <day> <#>
    int status;
};

// Every outcome, and a wrong setting: --summary ends as --check does.
TEST(Summary, ExitStatusIsTheChecks)
{
    Home home;
    const StatusRow rows[] = {
        {"overdue", {"D:\\catalog.log", "Saturday", "7"}, 10},
        {"the scheduled day", {"D:\\catalog.log", "Tuesday", "30"}, 11},
        {"up to date", {"D:\\catalog.log", "Friday", "30"}, 0},
        {"no catalog", {"D:\\none.log", "Friday", "30"}, 12},
        {"a day that names no weekday", {"D:\\catalog.log", "Fryday", "7"}, 2},
        {"a count that is no number", {"D:\\catalog.log", "Friday", "7x"}, 2},
    };
    for (const StatusRow& row : rows) {
        std::vector<std::string> check = {"--check"};
        check.insert(check.end(), row.args.begin(), row.args.end());
        std::vector<std::string> summary = {"--summary"};
        summary.insert(summary.end(), row.args.begin(), row.args.end());
        summary.push_back("C");
        qortest::ProcessResult c = home.run(check);
        qortest::ProcessResult s = home.run(summary);
        EXPECT_EQ(c.status, row.status) << row.name << ": " << c.err;
        EXPECT_EQ(s.status, row.status) << row.name << ": " << s.err;
    }
    qortest::ProcessResult r = home.run({"--summary", "D:\\none.log", "Friday", "30", "C"});
    EXPECT_EQ(lines_of(r.out)[0], "No backup catalog: nothing readable matches 'D:\\none.log'");
    r = home.run({"--summary", "D:\\catalog.log", "Friday", "30", "q:"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_of(r.out)[1], "Drive Q is not valid: QOR_DRIVES maps no drive Q");
    r = home.run({"--summary", "D:\\catalog.log", "Friday", "30", "CD"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qor: --summary: CD is no drive letter (see qor --help)\n");
    r = home.run({"--summary", "D:\\catalog.log", "Friday", "30"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qor: --summary takes <catalog name> <day> <#> <drive> (see qor --help)\n");
}

// More folders than lines: eight, and the rest summed in one; a name with
// a control character quoted; a folder that could not be read (as an
// ordinary user) counted, not named, and its reason not told.
TEST(Summary, TheRestAndWhatCouldNotBeRead)
{
    Home home;
    for (int i = 0; i < 12; i++)
        home.tree.file("home/more/f" + std::to_string(10 + i) + "/a.txt", "a");
    home.tree.file("home/more/f10/b.txt", "b");
    home.tree.file("home/f\x1b[2J/c.txt", "c");
    home.tree.file("home/f\x1b[2J/d.txt", "d");
    home.tree.file("home/extra1/e.txt", "e");
    home.tree.file("home/extra2/e.txt", "e");
    home.tree.file("home/locked/secret.txt", "s");
    home.tree.chmod("home/locked", 0);
    qortest::ProcessResult r = home.run(home.summary_args());
    home.tree.chmod("home/locked", 0755);
    bool root = getuid() == 0;  // reads the folder all the same
    std::vector<std::string> want = {
        "Backup overdue: last backup 1993-08-10, 14 days ago (7 permitted)",
        root ? "39 files changed since then, 1.1 MB" : "38 files changed since then, 1.1 MB",
        "  13    13 B  more",
        "  10   10 kB  .config/Code/Cache *",
        "   4  1.0 MB  Pictures/Crete 2025",
        "   2  1.5 kB  Documents/Проекты",
        "   2    10 B  (top folder)",
        "   2     2 B  'f'$'\\033''[2J'",
        "   1   90 kB  deep/level-01/level-02/level-03/…/level-14/level-15/level-16",
        "   1    44 B  .cache/pip",
        root ? "   4     5 B  (elsewhere)" : "   3     4 B  (elsewhere)",
        "* a cache: tag it (CACHEDIR.TAG) or exclude it: .config/Code/Cache",
    };
    if (!root)
        want.push_back("1 folder or file could not be read (qor --list C names them)");
    want.push_back("Every changed file: qor --list C");
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(lines_of(r.out), want) << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace
