// The Linux options of build/qor as a user runs them: --help, --version,
// --check at each outcome's boundary (with the full check's screens for
// the same catalog, which must tell the same outcome), and --list on a
// host tree and on a FAT image, which must list the files the screens
// list, under their host names.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/fake_clock.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::sh_quote;

const std::string kHeaderA = "The following files have changed since the last backup";

// The drives string is handed on as it stands, as letter=path pairs joined by semicolons.
// NO_FAKE_STAT keeps a faked clock from shifting the file times that stat reports, so the dates
// the tests give their catalogs stay as set. The sanitizer's link-order check is off because a
// preloaded library may come before its runtime.
std::map<std::string, std::string> env_for(const std::string& drives)
{
    return {{"QOR_DRIVES", drives},
            {"NO_FAKE_STAT", "1"},
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
}

// Runs qor on Tuesday 24 August 1993 with keys from a pipe.
qortest::ProcessResult qor_on_1993_08_24(const std::vector<std::string>& args,
                                         const std::string& drives, const std::string& cwd,
                                         const std::string& keys = "")
{
    // The words that set the clock come first, then the program, then its own arguments: the
    // former start the latter, so this order must stay.
    std::vector<std::string> argv = qortest::command_at("1993-08-24 10:00:00");
    argv.push_back(qortest::qor_binary());
    argv.insert(argv.end(), args.begin(), args.end());
    // With the default empty keys, the first key the program waits for meets the end of input.
    // Tests that page through screens have to pass enough keys.
    return qortest::run_process(argv, cwd, env_for(drives), keys);
}

// The lines of a transcript that begin with a drive's path.
std::vector<std::string> listed_lines(const std::string& transcript, const std::string& drive)
{
    // Lines keep the transcript's order and any duplicates, so comparing the result with a vector
    // checks the order too.
    std::vector<std::string> lines;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(drive + ":\\", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The character ends each part and does not merely separate them: "a\nb\n" gives a and b, and
// empty text gives no parts. Text after the last end character fails the test and is left out of
// the result.
std::vector<std::string> split(const std::string& text, char end)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == end) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    EXPECT_EQ(part, "") << "the last path is ended too";
    return parts;
}

// One command line and what it must give. The arguments leave out the program's own name, and the
// two texts are looked for anywhere in their stream.
struct OptionRow {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_has;  // "" for no output at all
    std::string err_has;  // "" for no message at all
};

TEST(Options, CommandLines)
{
    qortest::TempTree tree;
    // The drive stays empty, so a --check whose arguments are all accepted ends with 12, no
    // catalog. Status 2 then means that the command line itself was refused.
    tree.dir("c");
    // Limits are tried on both sides. "C:\" and 77 letters make 80 characters, one more than a
    // catalog path may have; 32767 days are taken and 32768 are not, with leading zeros or
    // without.
    const OptionRow rows[] = {
        {"help: the usage on standard output", {"--help"}, 0, "Usage: qor <catalog name>", ""},
        {"version: one line", {"--version"}, 0, "qor 2.6\n", ""},
        {"help takes no arguments", {"--help", "x"}, 2, "", "--help takes no arguments"},
        {"check needs three arguments", {"--check", "C:\\CAT.LOG", "Friday"}, 2, "", "--check"},
        {"check takes no catalog path past 79 characters",
         {"--check", "C:\\" + std::string(77, 'A'), "Friday", "7"},
         2,
         "",
         "79 characters"},
        {"list needs a drive letter", {"--list"}, 2, "", "--list takes"},
        {"list with -0 still needs it", {"--list", "-0"}, 2, "", "--list takes"},
        {"list takes one letter", {"--list", "CD"}, 2, "", "--list takes"},
        {"list of a drive that is not mapped", {"--list", "q:"}, 4, "", "drive Q is not valid"},
        {"a word with one dash is no option: the usage screen, as any such command line",
         {"-x"},
         0,
         "Usage:     qor <catalog name> <day> <#> <drive>",
         ""},
        {"-h is --help", {"-h"}, 0, "Usage: qor <catalog name>", ""},
        {"-h takes no arguments", {"-h", "x"}, 2, "", "-h takes no arguments"},
        {"an unknown option names the nearest",
         {"--chek", "C:\\CAT.LOG", "Friday", "7"},
         2,
         "",
         "qor: unknown option --chek; did you mean --check?"},
        {"a misspelt --list", {"--lsit", "C"}, 2, "", "--lsit; did you mean --list?"},
        {"a misspelt --version", {"--verison"}, 2, "", "did you mean --version?"},
        {"an option like none names them all",
         {"--bogus"},
         2,
         "",
         "unknown option --bogus; the options are -h, --help, --version, --check, --summary and "
         "--list"},
        {"a bare -- is an option too", {"--"}, 2, "", "unknown option --;"},
        {"an unknown option is quoted as a terminal shows it safely",
         {"--\x1b[2J"},
         2,
         "",
         "unknown option '--'$'\\033''[2J'"},
        {"check takes no fourth argument",
         {"--check", "C:\\CAT.LOG", "Friday", "7", "C"},
         2,
         "",
         "--check takes"},
        {"check: a day that names no weekday",
         {"--check", "C:\\CAT.LOG", "Fryday", "7"},
         2,
         "",
         "--check: Fryday names no weekday"},
        {"check: one letter names no weekday",
         {"--check", "C:\\CAT.LOG", "F", "7"},
         2,
         "",
         "names no weekday"},
        {"check: an empty day", {"--check", "C:\\CAT.LOG", "", "7"}, 2, "", "names no weekday"},
        {"check: a count with a letter after it",
         {"--check", "C:\\CAT.LOG", "fr", "7x"},
         2,
         "",
         "--check: 7x is no number of days from 0 to 32767"},
        {"check: a count of letters",
         {"--check", "C:\\CAT.LOG", "fr", "abc"},
         2,
         "",
         "abc is no number"},
        {"check: a negative count",
         {"--check", "C:\\CAT.LOG", "fr", "-3"},
         2,
         "",
         "-3 is no number"},
        {"check: a count past 16 bits",
         {"--check", "C:\\CAT.LOG", "fr", "32768"},
         2,
         "",
         "32768 is no"},
        {"check: a count past 32 bits",
         {"--check", "C:\\CAT.LOG", "fr", "99999999999"},
         2,
         "",
         "99999999999 is no"},
        {"check: an empty count", {"--check", "C:\\CAT.LOG", "fr", ""}, 2, "", "is no number"},
        {"check: the largest count and a day in capitals are taken",
         {"--check", "C:\\CAT.LOG", "SATURDAY", "32767"},
         12,
         "no backup catalog: nothing readable matches",
         ""},
        {"check: leading zeros and three letters are taken",
         {"--check", "C:\\CAT.LOG", "thu", "007"},
         12,
         "no backup catalog",
         ""},
        {"check: any number of leading zeros is taken",
         {"--check", "C:\\CAT.LOG", "thu", "0000007"},
         12,
         "no backup catalog",
         ""},
        {"check: the largest count after a zero is taken",
         {"--check", "C:\\CAT.LOG", "thu", "032767"},
         12,
         "no backup catalog",
         ""},
        {"check: a zero before a count past 16 bits hides nothing",
         {"--check", "C:\\CAT.LOG", "thu", "0032768"},
         2,
         "",
         "0032768 is no number"},
        {"check: zeros alone are 0",
         {"--check", "C:\\CAT.LOG", "thu", "000000"},
         12,
         "no backup catalog",
         ""},
    };
    for (const OptionRow& row : rows) {
        // Every failure in this round carries the row's name, which the shared checks below could
        // not tell by themselves.
        SCOPED_TRACE(row.name);
        auto r = qortest::run_process(
            [&] {
                // Each argument stays an element of its own, an empty one too, so the rows with an
                // empty day or count do pass an empty argument.
                std::vector<std::string> argv = {qortest::qor_binary()};
                argv.insert(argv.end(), row.args.begin(), row.args.end());
                return argv;
            }(),
            tree.path("c"), env_for("C=" + tree.path("c")), "");
        EXPECT_EQ(r.status, row.status) << r.err;
        // The empty text needs its own branch: searching for "" succeeds in any output, so it
        // would not notice unexpected text.
        if (row.out_has.empty())
            EXPECT_EQ(r.out, "");
        else
            EXPECT_NE(r.out.find(row.out_has), std::string::npos) << r.out;
        if (row.err_has.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(row.err_has), std::string::npos) << r.err;
    }
}

TEST(Options, HelpTellsTheFormsTheEnvironmentAndTheStatuses)
{
    // No drive map is given, so this also shows that the help needs none.
    auto r = qortest::run_process({qortest::qor_binary(), "--help"}, "/", {}, "");
    ASSERT_EQ(r.status, 0);
    for (const char* text :
         {"qor /<drive letter>", "qor --check <catalog name> <day> <#>",
          "qor --list [-0] <drive letter>", "Ctrl-\\\nends the run at once", "QOR_DRIVES=",
          "QOR_SINCE=HOSTPATH: an absolute host path of a file whose modification time",
          "qor --summary <catalog name> <day> <#> <drive>",
          "  10   --check, --summary: the backup is overdue", "  130  ended by Ctrl-\\", "QOR.DOC"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    // find_first_of looks for any one of the three bytes, escape, bell or form feed, not for the
    // three in a row.
    EXPECT_EQ(r.out.find_first_of("\x1b\a\f"), std::string::npos) << "no screen, no bell";
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

// One catalog and the outcome both forms must tell for it. The line is the whole output of --check
// but for its line end, while the screen text is only a part of the transcript.
struct CheckRow {
    const char* name;
    int year, month, day;  // the catalog's date; 0: there is no catalog
    int attrib;
    const char* weekday;
    const char* days;
    int status;
    std::string line;    // what --check says
    std::string screen;  // what the full check's screens say for the same catalog
};

TEST(Options, CheckAtEachOutcomesBoundary)
{
    const std::string today = "today 1993-08-24";
    // The rows fix the order of the outcomes. Against 24 August, a catalog of the 17th is 7 days
    // old and not past 7; one of the 16th is 8 days old and overdue. Overdue comes before the
    // scheduled weekday, and the weekday counts only when a backup was not already made today. The
    // weekday may be shortened and in either case.
    const CheckRow rows[] = {
        {"As many days as permitted is fine", 1993, 8, 17, 0x20, "Friday", "7", 0,
         "backup up to date: last backup 1993-08-17, " + today + " (7 days, 7 permitted)",
         "For your information the following files have changed since the last backup"},
        {"One day more is overdue", 1993, 8, 16, 0x20, "Friday", "7", 10,
         "backup overdue: last backup 1993-08-16, " + today + " (8 days, 7 permitted)",
         " It has been 8 days since the last backup.  Back up NOW!!!"},
        {"The scheduled weekday within the permitted days", 1993, 8, 17, 0x20, "tu", "7", 11,
         "scheduled backup day: last backup 1993-08-17, " + today + " (7 days, 7 permitted)",
         " This is your scheduled backup day and it has been 7 days since the"},
        {"The scheduled weekday after a backup made today is fine", 1993, 8, 24, 0x20, "Tuesday",
         "7", 0, "backup up to date: last backup 1993-08-24, " + today + " (0 days, 7 permitted)",
         "For your information the following files have changed since the last backup"},
        {"Overdue wins on the scheduled weekday", 1993, 8, 1, 0x20, "TUE", "7", 10,
         "backup overdue: last backup 1993-08-01, " + today + " (23 days, 7 permitted)",
         " It has been 23 days since the last backup.  Back up NOW!!!"},
        {"A catalog dated after today is not overdue", 1993, 8, 30, 0x20, "Friday", "7", 0,
         "backup up to date: last backup 1993-08-30, " + today + " (-6 days, 7 permitted)",
         "For your information the following files have changed since the last backup"},
        {"No catalog", 0, 0, 0, 0x20, "Friday", "7", 12,
         "no backup catalog: nothing readable matches 'C:\\BACKUP\\CAT.LOG'; " + today,
         "No Current Back-Up Catalog Exists"},
        {"A hidden catalog is no catalog", 1993, 8, 23, 0x22, "Friday", "7", 12,
         "no backup catalog: nothing readable matches 'C:\\BACKUP\\CAT.LOG'; " + today,
         "No Current Back-Up Catalog Exists"},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new tree for each row, so no catalog of an earlier row can be found by the rows that
        // expect none.
        qortest::TempTree tree;
        // The directory is there even without a catalog: that row tests a missing file, not a
        // missing path.
        tree.dir("c/BACKUP");
        if (row.year != 0) {
            tree.file("c/BACKUP/CAT.LOG", row.attrib);
            // The date is set last, since making the file gives it the present time.
            tree.date("c/BACKUP/CAT.LOG", row.year, row.month, row.day);
        }
        const std::string drives = "C=" + tree.path("c");
        auto r = qor_on_1993_08_24({"--check", "C:\\BACKUP\\CAT.LOG", row.weekday, row.days},
                                   drives, tree.path("c"));
        EXPECT_EQ(r.status, row.status) << r.err;
        // Equality, not a search: --check must print this one line and nothing else.
        EXPECT_EQ(r.out, row.line + "\n");
        EXPECT_EQ(r.err, "");

        // The full check takes the drive as a fourth argument and waits for keys between its
        // pages. Ten keys are more than these short lists use; running out of them would end the
        // run with status 1.
        auto screens = qor_on_1993_08_24({"C:\\BACKUP\\CAT.LOG", row.weekday, row.days, "C"},
                                         drives, tree.path("c"), std::string(10, 'x'));
        // The screens end with 0 whatever the outcome, unlike --check, so only their text can tell
        // the outcomes apart.
        EXPECT_EQ(screens.status, 0) << screens.err;
        EXPECT_NE(screens.out.find(row.screen), std::string::npos) << screens.out;
    }
}

// A catalog named in code page 437's letters (\303\204 is Ä in UTF-8):
// its name is its own short name, found by --check and by the full check
// typed as it stands, and shown so in the list.
TEST(Options, CatalogNamedInTheCodePagesLetters)
{
    qortest::TempTree tree;
    tree.file("c/\303\204RGER.LOG", 0x20);
    tree.date("c/\303\204RGER.LOG", 1993, 8, 20);
    const std::string drives = "C=" + tree.path("c");
    auto r = qor_on_1993_08_24({"--check", "C:\\\303\204RGER.LOG", "Friday", "7"}, drives,
                               tree.path("c"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "backup up to date: last backup 1993-08-20, today 1993-08-24 (4 days, 7 "
              "permitted)\n");
    // Here the letters after the Ä are typed small, while the file has capitals: the catalog must
    // be found all the same.
    r = qor_on_1993_08_24({"C:\\\303\204rger.log", "Friday", "7", "C"}, drives, tree.path("c"),
                          "xx");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" Your Hard Disk was last backed up on 8/20/1993"), std::string::npos)
        << r.out;
    // The catalog has its own archive bit set, so it is the one changed file. The screens write a
    // file of the root with two backslashes after the colon, and one in a subdirectory with a
    // single one.
    EXPECT_EQ(listed_lines(r.out, "C"), std::vector<std::string>{"C:\\\\\303\204RGER.LOG"});
}

// A catalog of 1 January 1980 seen on 9 May 2086: 38,845 days, past
// DOS's 16 bits, told as they are by --check and by the screens.
TEST(Options, CountPastSixteenBits)
{
    // The count matters for the outcome too: 38,845 cut to a signed 16-bit number is -26,691,
    // which is not past 7 days, and the backup would pass as up to date.
    qortest::TempTree tree;
    tree.file("c/CAT.LOG", 0x20);
    tree.date("c/CAT.LOG", 1980, 1, 1);
    const std::string drives = "C=" + tree.path("c");
    // The arguments are taken by value because the lambda puts words in front of them.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), qortest::qor_binary());
        std::vector<std::string> clock = qortest::command_at("2086-05-09 10:00:00");
        // Inserted after the program's name but at the front again, so the final order is clock,
        // program, arguments.
        args.insert(args.begin(), clock.begin(), clock.end());
        return qortest::run_process(args, tree.path("c"), env_for(drives), std::string(4, 'x'));
    };
    auto r = run({"--check", "C:\\CAT.LOG", "Friday", "7"});
    EXPECT_EQ(r.status, 10) << r.err;
    EXPECT_EQ(r.out,
              "backup overdue: last backup 1980-01-01, today 2086-05-09 (38845 days, 7 "
              "permitted)\n");
    r = run({"C:\\CAT.LOG", "Friday", "7", "C"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" It has been 38845 days since the last backup.  Back up NOW!!!"),
              std::string::npos)
        << r.out;
}

// Every changed file of the screens' list, in its order, under the name
// the host gives it.
TEST(Options, ListGivesTheScreensFilesWithTheirHostNames)
{
    qortest::TempTree tree;
    tree.file("d/My Documents/Steuern 2023/Einkommensteuer \u00dcbersicht.pdf", 0x20);
    // Attribute 0x00 leaves the archive bit clear, which is what marks a file as unchanged since
    // its backup.
    tree.file("d/My Documents/Steuern 2023/alt.txt", 0x00);  // backed up
    tree.file("d/My Documents/Brief an Anna.txt", 0x20);
    tree.file("d/Zeta.TXT", 0x20);
    tree.file("d/readme", 0x21);                // read-only files are listed too
    tree.file("d/hidden.txt", 0x22);            // hidden files are not
    tree.file("d/.config/settings.ini", 0x20);  // nor what lies below a dot
    tree.dir("c");
    const std::string drives = "C=" + tree.path("c") + ";D=" + tree.path("d");

    // What lies below a directory comes before the directory's own files: first the file in
    // Steuern 2023, then the one in My Documents, and the root's two files last.
    const std::vector<std::string> host = {
        tree.path("d/My Documents/Steuern 2023/Einkommensteuer \u00dcbersicht.pdf"),
        tree.path("d/My Documents/Brief an Anna.txt"), tree.path("d/Zeta.TXT"),
        tree.path("d/readme")};
    // The same four files in the same order under their short names, such as MYDOCU~1 for My
    // Documents.
    const std::vector<std::string> screens = {"D:\\MYDOCU~1\\STEUER~1\\EINKOM~1.PDF",
                                              "D:\\MYDOCU~1\\BRIEFA~1.TXT", "D:\\\\ZETA.TXT",
                                              "D:\\\\README"};

    // With -0 each path ends in a zero byte, the one byte besides the slash that no host file name
    // can hold, so even a name with a line break would stay whole.
    auto nul = qor_on_1993_08_24({"--list", "-0", "D"}, drives, tree.path("c"));
    EXPECT_EQ(nul.status, 0) << nul.err;
    EXPECT_EQ(nul.err, "");
    EXPECT_EQ(split(nul.out, '\0'), host);

    // The drive letter may be small, and without -0 each path ends with a line end.
    auto lines = qor_on_1993_08_24({"--list", "d"}, drives, tree.path("c"));
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(split(lines.out, '\n'), host) << "raw names when the output is no terminal";

    // The quick form gets no keys and must still end with 0: a list this short waits for none.
    auto quick = qor_on_1993_08_24({"/D"}, drives, tree.path("c"));
    EXPECT_EQ(quick.status, 0) << quick.err;
    EXPECT_EQ(listed_lines(quick.out, "D"), screens) << quick.out;
}

// A directory's changed files come after everything below it, however
// many: past the number the walk holds while below it, they are searched
// for again on the way up. The same with helpers reading ahead and on one
// core without them.
TEST(Options, ListGivesABigDirectorysFilesAfterItsSubdirectory)
{
    qortest::TempTree tree;
    // The subdirectory's file leads the expected list, although BIG's own files are far more.
    std::vector<std::string> expected = {tree.path("d/BIG/SUB/IN.TXT")};
    tree.file("d/BIG/SUB/IN.TXT", 0x20);
    for (int i = 0; i < 5000; i++) {
        char name[32];
        // Four digits with leading zeros make the order by name the same as the order by number.
        snprintf(name, sizeof name, "d/BIG/F%04d.TXT", i);
        // Of the 5,000 files, the 715 whose number divides by seven have no archive bit, from 0 to
        // 4998. The other 4,285 must be listed, so a file skipped or given twice in the second
        // search shows up.
        tree.file(name, i % 7 == 0 ? 0x00 : 0x20);  // every seventh backed up
        if (i % 7 != 0)
            expected.push_back(tree.path(name));
    }
    tree.file("d/LAST.TXT", 0x20);
    expected.push_back(tree.path("d/LAST.TXT"));
    tree.dir("c");
    const std::string drives = "C=" + tree.path("c") + ";D=" + tree.path("d");
    // The first round is held to processor 0, the second may use them all. Each command is copied,
    // as the loop body appends to it.
    for (std::vector<std::string> argv :
         {std::vector<std::string>{"taskset", "-c", "0"}, std::vector<std::string>{}}) {
        // Asked before the clock's words and the program are appended, while an empty command
        // still means the round without taskset.
        const std::string cpus = argv.empty() ? "all cores" : "one core";
        for (const std::string& a : qortest::command_at("1993-08-24 10:00:00"))
            argv.push_back(a);
        // taskset stands outermost: the processors it sets are inherited by everything it starts,
        // through the clock's command down to the program.
        argv.insert(argv.end(), {qortest::qor_binary(), "--list", "-0", "D"});
        auto r = qortest::run_process(argv, tree.path("c"), env_for(drives), "");
        EXPECT_EQ(r.status, 0) << r.err;
        // The whole list is compared in order: 4,285 files of BIG, one below it and one in the
        // root, 4,287 paths in all.
        EXPECT_EQ(split(r.out, '\0'), expected) << cpus;
    }
}

// The result is the raw wait status of system, not an exit code: an exit with 1 comes back as 256.
// Callers should compare it with 0 only. The command's output is thrown away, and names with
// blanks must be quoted by the caller.
int sh(const std::string& command)
{
    return system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str());
}

// Offset of the first occurrence of bytes in a file, -1 when absent.
long find_in_file(const std::string& file, const std::string& bytes)
{
    // The file is read whole, so the bytes are found wherever they lie. Offset 0 is a real place,
    // hence -1 for absent.
    std::string content = qortest::read_file(file);
    size_t at = content.find(bytes);
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

TEST(Options, ListGivesAnImagesLongNames)
{
    qortest::TempDir tmp("qor-list-fat");
    const std::string img = tmp.file("floppy.img");
    const std::string file = tmp.file("content.txt");
    qortest::write_file(file, "changed\n");
    // mkfs.fat makes the image file itself; 1440 blocks of 1 KB are a 1.44 MB floppy.
    ASSERT_EQ(sh("mkfs.fat -C " + sh_quote(img) + " 1440"), 0);
    // The start of a copy command, up to the blank before the target. Each use below adds a
    // target, where "::" stands for the image's root.
    const std::string i = "mtools -c mcopy -i " + sh_quote(img) + " " + sh_quote(file) + " ";
    ASSERT_EQ(sh("mmd -i " + sh_quote(img) + " '::/Long Directory Name'"), 0);
    ASSERT_EQ(sh(i + sh_quote("::/Long Directory Name/\u00dcberblick 2023.txt")), 0);
    ASSERT_EQ(sh(i + "::/SHORT.TXT"), 0);
    ASSERT_EQ(sh(i + sh_quote("::/saved long name.txt")), 0);
    // Clearing the archive bit makes this file a backed-up one, so its long name must be missing
    // from both lists below.
    ASSERT_EQ(sh("mattrib -i " + sh_quote(img) + " -a " + sh_quote("::/saved long name.txt")), 0);
    ASSERT_EQ(sh(i + sh_quote("::/Orphaned Long Name.txt")), 0);
    // A DOS program renames the short entry and leaves the long-name
    // entries before it, whose checksum no longer matches: they are not
    // the renamed file's name.
    long at = find_in_file(img, "ORPHAN~1TXT");
    // The directory holds a short name as 11 bytes, eight for the name and three for the
    // extension, with no dot. Offset 0 belongs to the boot sector, so the check refuses it along
    // with -1.
    ASSERT_GT(at, 0);
    std::string image = qortest::read_file(img);
    // The new name is padded with a blank to the same 11 bytes. A different length would shift
    // every byte after it and ruin the image.
    image.replace(static_cast<size_t>(at), 11, "RENAMED TXT");
    qortest::write_file(img, image);

    qortest::TempTree tree;
    tree.dir("c");
    const std::string drives = "C=" + tree.path("c") + ";D=" + img;
    auto nul = qor_on_1993_08_24({"--list", "-0", "D:"}, drives, tree.path("c"));
    EXPECT_EQ(nul.status, 0) << nul.err;
    // An image has no host paths, so its files are named by drive and long names. The renamed file
    // falls back to its short name, with the dot put in.
    EXPECT_EQ(split(nul.out, '\0'),
              (std::vector<std::string>{"D:\\Long Directory Name\\\u00dcberblick 2023.txt",
                                        "D:\\SHORT.TXT", "D:\\RENAMED.TXT"}));
    auto quick = qor_on_1993_08_24({"/D"}, drives, tree.path("c"));
    EXPECT_EQ(listed_lines(quick.out, "D"),
              (std::vector<std::string>{"D:\\LONGDI~1\\\u00dcBERBL~1.TXT", "D:\\\\SHORT.TXT",
                                        "D:\\\\RENAMED.TXT"}))
        << quick.out;
}

// On an image, as on a host directory, --list names what the screens
// cannot reach: a file 16 levels down, and one below a DOS path of more
// than 63 characters, by the image's long names (mtools stores an 8.3
// name such as deep.txt as its short name alone).
TEST(Options, ListGoesPastTheDosLimitsOnAnImage)
{
    qortest::TempDir tmp("qor-list-deep");
    const std::string img = tmp.file("floppy.img");
    const std::string file = tmp.file("content.txt");
    qortest::write_file(file, "changed\n");
    ASSERT_EQ(sh("mkfs.fat -C " + sh_quote(img) + " 1440"), 0);
    // Two chains, one for each limit. The short names L1 to L16 make only 54 characters, so the
    // first chain breaks the depth limit alone.
    std::string deep = "::", wide = "::";
    for (int i = 1; i <= 16; i++) {
        deep += "/L" + std::to_string(i);
        // mmd makes one directory and needs its parent to be there, so each level is made on its
        // own, from the top down.
        ASSERT_EQ(sh("mmd -i " + sh_quote(img) + " " + sh_quote(deep)), 0);
    }
    // Each name shortens to eight characters, such as WORKPR~1. Seven of them with their
    // backslashes take 62 characters and still fit in 63; the eighth makes 71.
    for (const char* name : {"Work Projects", "Clients 2025", "ACME Corporation", "Contracts",
                             "Signed Originals", "Scanned Pages", "Second Batch", "Final Copies"}) {
        wide += std::string("/") + name;
        ASSERT_EQ(sh("mmd -i " + sh_quote(img) + " " + sh_quote(wide)), 0);
    }
    const std::string i = "mtools -c mcopy -i " + sh_quote(img) + " " + sh_quote(file) + " ";
    ASSERT_EQ(sh(i + sh_quote(deep + "/deep.txt")), 0);
    ASSERT_EQ(sh(i + sh_quote(wide + "/contract of sale.pdf")), 0);

    qortest::TempTree tree;
    tree.dir("c");
    const std::string drives = "C=" + tree.path("c") + ";D=" + img;
    auto nul = qor_on_1993_08_24({"--list", "-0", "D"}, drives, tree.path("c"));
    EXPECT_EQ(nul.status, 0) << nul.err;
    EXPECT_EQ(
        split(nul.out, '\0'),
        (std::vector<std::string>{
            "D:\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9\\L10\\L11\\L12\\L13\\L14\\L15\\L16\\DEEP.TXT",
            "D:\\Work Projects\\Clients 2025\\ACME Corporation\\Contracts\\Signed "
            "Originals\\Scanned Pages\\Second Batch\\Final Copies\\contract of sale.pdf"}));
    auto quick = qor_on_1993_08_24({"/D"}, drives, tree.path("c"));
    // Both files lie beyond a limit, so the screens list nothing, and the message counts two
    // directories, one in each chain.
    EXPECT_EQ(listed_lines(quick.out, "D"), std::vector<std::string>{}) << quick.out;
    EXPECT_NE(quick.err.find("drive D: 2 directories lie past what DOS can show"),
              std::string::npos)
        << quick.err;
}

TEST(Options, ListTellsWhetherTheWholeDriveWasSearched)
{
    qortest::TempTree tree;
    tree.dir("c");
    // Seven names of eight letters make a path of 62 characters, and the eighth directory makes it
    // 71, so near.txt lies within DOS's 63 and far.txt past it.
    tree.file("c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/near.txt", 0x20);
    tree.file("c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/far.txt",
              0x20);
    tree.file("c/LOCKED/hidden.txt", 0x20);
    qortest::write_file(tree.path("zeros.img"), std::string(4096, '\0'));
    // D leads to a path that does not exist, and E to an image of zero bytes. Neither may disturb
    // a list of C.
    const std::string drives =
        "C=" + tree.path("c") + ";D=" + tree.path("gone") + ";E=" + tree.path("zeros.img");

    // Past DOS's path limit, the list still goes on.
    auto whole = qor_on_1993_08_24({"--list", "C"}, drives, tree.path("c"));
    EXPECT_EQ(whole.status, 0) << whole.err;
    const std::string g = "c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/";
    EXPECT_EQ(whole.out, tree.path(g + "HHHHHHHH/far.txt") + "\n" + tree.path(g + "near.txt") +
                             "\n" + tree.path("c/LOCKED/hidden.txt") + "\n");
    EXPECT_EQ(whole.err, "");

    // A directory that cannot be read: the rest is listed, status 1. Root
    // reads every directory, so the run is an ordinary user's.
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);
    // With no permission bits left, an ordinary user can neither read nor enter the directory. The
    // tree's top was opened just before, so that user can reach the rest.
    ASSERT_EQ(chmod(tree.path("c/LOCKED").c_str(), 0), 0);
    std::vector<std::string> argv = {qortest::qor_binary(), "--list", "C"};
    if (geteuid() == 0) {
        argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    // Run without the fixed date, as what --list names does not depend on today.
    auto partial = qortest::run_process(argv, tree.path("c"), env_for(drives), "");
    // Permissions come back before any result is checked, so that a failed check cannot leave a
    // directory an ordinary user is unable to clear away.
    ASSERT_EQ(chmod(tree.path("c/LOCKED").c_str(), 0755), 0);
    EXPECT_EQ(partial.status, 1) << partial.err;
    EXPECT_EQ(partial.out,
              tree.path(g + "HHHHHHHH/far.txt") + "\n" + tree.path(g + "near.txt") + "\n");
    EXPECT_NE(
        partial.err.find("qor: " + tree.path("c/LOCKED") + ": cannot be read: Permission denied\n"),
        std::string::npos)
        << partial.err;

    // Status 3 says that nothing of the drive could be read, where 1 above says that a part was
    // passed over.
    auto missing = qor_on_1993_08_24({"--list", "D"}, drives, tree.path("c"));
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.err,
              "qor: --list: drive D cannot be read: not ready (device error 2)\n"
              "qor: " +
                  tree.path("gone") + ": No such file or directory\n");

    auto no_fat = qor_on_1993_08_24({"--list", "E"}, drives, tree.path("c"));
    EXPECT_EQ(no_fat.status, 3);
    EXPECT_NE(no_fat.err.find(tree.path("zeros.img") + ": holds no FAT file system"),
              std::string::npos)
        << no_fat.err;
}

// On a terminal the names are quoted as ls quotes them: a name cannot
// move the cursor or colour the screen.
TEST(Options, ListOnATerminalQuotesNames)
{
    qortest::TempTree tree;
    tree.file("c/plain.txt", 0x20);
    tree.file("c/red\x1b[31mtext.txt", 0x20);
    // Standard output is a terminal here, which is what turns the quoting on; through a pipe the
    // names come out raw.
    qortest::Terminal t({qortest::qor_binary(), "--list", "C"}, tree.path("c"),
                        {{"QOR_DRIVES", "C=" + tree.path("c")}, {"TERM", "xterm"}}, false);
    ASSERT_EQ(t.wait_exit(), 0) << t.dump();
    auto s = t.screen();
    EXPECT_EQ(s[0], tree.path("c/plain.txt"));
    // Three quoted pieces side by side, with the escape byte as $'\033' in the middle. A shell
    // that reads this form joins them to the file's real name. The plain name above needs no
    // quotes and gets none.
    EXPECT_EQ(s[1], "'" + tree.path("c/red") + "'$'\\033''[31mtext.txt'");
}

}  // namespace
