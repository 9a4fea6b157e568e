// What the program's documents promise: QOR.DOC is a DOS text file that
// tells every message, the examples of the README and of qor(1) are the
// same and run as written, and an install puts each file in its place.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::read_file;
using qortest::sh_quote;

const std::string kSource = QOR_SOURCE_DIR;

TEST(Docs, QorDocIsADosTextFileThatTellsEveryMessage)
{
    const std::string doc = read_file(kSource + "/docs/QOR.DOC");
    ASSERT_FALSE(doc.empty());
    // Both counters serve the messages and the width limit: line counts from 1, column holds the
    // characters seen so far on the line. CR and LF are never counted, and a tab fails as a
    // control byte, so a byte is one column.
    size_t line = 1, column = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(doc[i]);
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < doc.size() && doc[i + 1] == '\n') << "a lone CR, line " << line;
            continue;
        }
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && doc[i - 1] == '\r') << "a lone LF, line " << line;
            ++line;
            column = 0;
            continue;
        }
        ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "a control byte, line " << line;
        // Counted before the comparison: the 79th character passes and the 80th fails.
        ASSERT_LE(++column, 79u) << "line " << line;
    }
    EXPECT_EQ(doc.substr(doc.size() - 2), "\r\n");
    // UTF-8 would write these lines as three bytes beginning with E2, so a converted file has no
    // CD byte from them.
    EXPECT_NE(doc.find('\xCD'), std::string::npos) << "code page 437's box lines, not UTF-8";

    // Each text is searched with CR LF after it, so it must end its line; what stands before it,
    // such as a deeper indent, is free. A message that is reworded in the document has to be
    // changed here too.
    for (const char* text : {
             "AUTOEXEC.BAT",
             "QOR C:\\PCBACKUP\\PCBACKUP.LOG Saturday 7 C",
             "QOR /<drive letter>",
             " Today is Tuesday, 8/24/1993",
             " Your Hard Disk was last backed up on 8/15/1993",
             " It has been 9 days since the last backup.  Back up NOW!!!",
             " This is your scheduled backup day and it has been 4 days since the",
             " last time you backed up your system. You should consider doing it now!",
             " No Current Back-Up Catalog Exists",
             " Hard Disk Should be Backed Up NOW!!!!!!!",
             " unable to change directories",
             " You have requested the backup status of drive Q",
             " Drive Q is not valid on this system",
             " Enter a valid drive letter:",
             " The following files have changed since the last backup",
             " For your information the following files have changed since the last backup",
             " QOR: the catalog path is longer than 79 characters",
             " QOR: the weekday name is longer than 79 characters",
             " Device error on Drive A",
             " Press Any Key To Continue",
             " Ctrl-C at a pause is a key like any other: it goes on, and does not stop",
         })
        EXPECT_NE(doc.find(std::string(text) + "\r\n"), std::string::npos) << text;
}

// An example as the README shows it, indented by four blanks.
std::string as_in_readme(const std::string& example)
{
    std::string out;
    size_t start = 0;
    while (start < example.size()) {
        size_t end = example.find('\n', start);
        out += "    " + example.substr(start, end - start) + "\n";
        // Relies on the example ending in a newline: without one, find gives npos, end + 1 wraps
        // to 0 and the loop starts over.
        start = end + 1;
    }
    return out;
}

// The same in the manual page, where a backslash is written \e.
std::string as_in_man_page(const std::string& example)
{
    std::string out;
    for (char c : example)
        out += c == '\\' ? std::string("\\e") : std::string(1, c);
    // .nf stops the filling of lines, so the breaks stay as written; .fi needs a line of its own,
    // which the example's last newline gives it.
    return ".nf\n" + out + ".fi\n";
}

// The doubled backslashes are for C++; the shell sees 'C:\backup\catalog.log' in single quotes.
// When either terminal test fails, the if has no branch to run and ends with status 0.
const std::string kLogin =
    "if [ -t 0 ] && [ -t 1 ]; then\n"
    "    QOR_DRIVES=\"C=$HOME\" QOR_SINCE=\"$HOME/backup/catalog.log\" \\\n"
    "        QOR_EXCLUDE=\"$HOME/.config/restic/excludes\" \\\n"
    "        qor --summary 'C:\\backup\\catalog.log' Saturday 7 C\n"
    "fi\n";
// $? is qor's status, passed on by the assignment: below 10 no notice is sent. The sed turns one
// backslash into two, because the receiver of the body expands backslash escapes.
const std::string kNotice =
    "msg=$(QOR_DRIVES=\"C=$HOME\" qor --check 'C:\\backup\\catalog.log' Saturday 7)\n"
    "[ $? -lt 10 ] || notify-send 'Time to back up' \"$(printf '%s' \"$msg\" | sed "
    "'s/\\\\/\\\\\\\\/g')\"\n";
// Names end in NUL, so blanks in them survive xargs; -r keeps ls from running on an empty list,
// and -- keeps a name from being read as an option.
const std::string kList =
    "QOR_DRIVES=\"C=$HOME\" QOR_SINCE=\"$HOME/backup/catalog.log\" \\\n"
    "    QOR_EXCLUDE=\"$HOME/.config/restic/excludes\" qor --list -0 C |\n"
    "    xargs -0r ls -ld --\n";
// yes answers the pauses, as no one is there to press a key.
const std::string kSave = "yes | QOR_DRIVES=\"C=$HOME\" qor /c > changed.txt\n";

class Examples : public ::testing::Test {
  protected:
    // A home with a backup catalog 30 days old and a changed file; qor and
    // a notify-send that notes its arguments on the PATH.
    void SetUp() override
    {
        home.file("backup/catalog.log", -1);
        // The date is counted back from now, so the "30 days ago" that the login test expects
        // holds whenever it runs. struct tm counts years from 1900 and months from 0, hence the
        // two additions.
        time_t then = time(nullptr) - 30 * 86400;
        struct tm tm;
        localtime_r(&then, &tm);
        home.date("backup/catalog.log", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        home.file("Letters/to Anna.txt", -1);
        home.file(".config/restic/excludes", -1);
        // %b expands backslash escapes, so a path that the example failed to double would come out
        // damaged. Each argument is followed by a bar, which shows where title and body end.
        qortest::write_file(bin.file("notify-send"),
                            "#!/bin/sh\nprintf '%b|' \"$@\" > \"$HOME/notified\"\n");
        ASSERT_EQ(system(("chmod +x " + sh_quote(bin.file("notify-send"))).c_str()), 0);
        std::string qor = qortest::qor_binary();
        path = bin.path() + ":" + qor.substr(0, qor.rfind('/')) + ":" + getenv("PATH");
    }

    std::map<std::string, std::string> env() const
    {
        return {{"HOME", home.path()},
                {"PATH", path},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    }

    qortest::ProcessResult sh(const std::string& script) const
    {
        // The script starts in the home folder, which is where the save example's changed.txt
        // lands, and its standard input is no terminal.
        return qortest::run_process({"sh", "-c", script}, home.path(), env(), "");
    }

    qortest::TempTree home;
    qortest::TempDir bin{"qor-bin"};
    std::string path;
};

TEST_F(Examples, AreTheSameInTheReadmeAndTheManualPage)
{
    const std::string readme = read_file(kSource + "/README.md");
    const std::string man = read_file(std::string(QOR_BUILD_DIR) + "/man/qor.1");
    for (const std::string& example : {kLogin, kNotice, kList, kSave}) {
        EXPECT_NE(readme.find(as_in_readme(example)), std::string::npos) << example;
        EXPECT_NE(man.find(as_in_man_page(example)), std::string::npos) << example;
    }
}

TEST_F(Examples, RunAsWritten)
{
    auto notice = sh(kNotice);
    EXPECT_EQ(notice.status, 0) << notice.err;
    // rfind with position 0 tests for a prefix: the title, its bar, then the start of the body.
    EXPECT_EQ(read_file(home.path("notified")).rfind("Time to back up|backup overdue: ", 0), 0u)
        << read_file(home.path("notified"));
    // A mistyped setting is QOR's message on standard error, and no notice.
    std::string mistyped = kNotice;
    // Both spellings have 8 letters, so the rest of the script is untouched.
    mistyped.replace(mistyped.find("Saturday"), 8, "Satruday");
    // The first run's notice must go, or the empty read below would find it.
    remove(home.path("notified").c_str());
    auto typo = sh(mistyped);
    EXPECT_EQ(typo.status, 0) << typo.err;
    EXPECT_NE(typo.err.find("Satruday names no weekday"), std::string::npos) << typo.err;
    EXPECT_EQ(read_file(home.path("notified")), "");

    auto list = sh(kList);
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(home.path("Letters/to Anna.txt")), std::string::npos) << list.out;

    auto save = sh(kSave);
    EXPECT_EQ(save.status, 0) << save.err;
    std::string changed = read_file(home.path("changed.txt"));
    EXPECT_EQ(changed.rfind("The following files have changed since the last backup\n", 0), 0u)
        << changed;
    // The short name drops the blank, keeps the six letters TOANNA and adds ~1; LETTERS has seven
    // letters and fits as it is.
    EXPECT_NE(changed.find("C:\\LETTERS\\TOANNA~1.TXT\n"), std::string::npos) << changed;

    auto login_without_terminal = sh(kLogin);
    EXPECT_EQ(login_without_terminal.status, 0);
    EXPECT_EQ(login_without_terminal.out, "") << "no run without a terminal";
}

TEST_F(Examples, LoginRunsTheCheckOnATerminal)
{
    qortest::Terminal t({"sh", "-c", kLogin}, home.path(), env(), false);
    // The if passes on the status of its last command, so this is qor's own 10, the lowest status
    // at which the notice example speaks up.
    EXPECT_EQ(t.wait_exit(), 10) << "no key: " << t.dump();
    std::vector<std::string> rows = t.screen();
    EXPECT_EQ(rows[0].rfind("Backup overdue: last backup ", 0), 0u) << t.dump();
    EXPECT_NE(rows[0].find(", 30 days ago (7 permitted)"), std::string::npos) << t.dump();
    // Count and size come from the files SetUp makes; adding one there can change this row.
    EXPECT_EQ(rows[1], "3 files changed since then, 42 B") << t.dump();
}

TEST(Install, PutsEachFileInItsPlaceAndStripsTheProgram)
{
    qortest::TempDir prefix("qor-install");
    auto r = qortest::run_process({"cmake", "--install", QOR_BUILD_DIR, "--prefix", prefix.path()},
                                  "/", {}, "");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const char* file : {"bin/qor", "share/man/man1/qor.1.gz", "share/qor/QOR.DOC"})
        EXPECT_FALSE(read_file(prefix.file(file)).empty()) << file;
    // QOR.COM is asked for only when the build folder holds one.
    if (!read_file(std::string(QOR_BUILD_DIR) + "/QOR.COM").empty()) {
        EXPECT_FALSE(read_file(prefix.file("share/qor/QOR.COM")).empty());
    }
    EXPECT_EQ(read_file(prefix.file("share/qor/QOR.DOC")), read_file(kSource + "/docs/QOR.DOC"));
    auto sections = qortest::run_process({"readelf", "-S", prefix.file("bin/qor")}, "/", {}, "");
    ASSERT_EQ(sections.status, 0) << sections.err;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << "stripped";
    EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos) << "stripped";

    // The README's uninstall: the files, then the folders they leave empty.
    for (const char* file :
         {"lib/systemd/user/qor-check.timer", "share/bash-completion/completions/qor"})
        EXPECT_FALSE(read_file(prefix.file(file)).empty()) << file;
    const std::string readme = read_file(kSource + "/README.md");
    const std::string uninstall =
        "    xargs rm -f < build/install_manifest.txt\n"
        "    xargs -n1 dirname < build/install_manifest.txt | sort -u |\n"
        "        xargs rmdir -p --ignore-fail-on-non-empty\n";
    ASSERT_NE(readme.find(uninstall), std::string::npos);
    // Run in the build folder of this suite, which need not be build/.
    std::string script = uninstall;
    // Takes "build/" out of both paths, leaving install_manifest.txt, which the install above has
    // just written to the build folder.
    for (size_t at; (at = script.find("build/")) != std::string::npos;)
        script.erase(at, 6);
    auto removed = qortest::run_process({"sh", "-c", script}, QOR_BUILD_DIR, {}, "");
    ASSERT_EQ(removed.status, 0) << removed.err;
    // rmdir -p climbs from each emptied folder to its parents and stops quietly at one still in
    // use, so the prefix itself goes with the last of them.
    EXPECT_FALSE(std::filesystem::exists(prefix.path())) << "every folder it made is gone";
}

}  // namespace
