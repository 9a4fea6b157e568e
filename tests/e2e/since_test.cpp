// Whole runs with QOR_SINCE: the list is the files whose status changed
// after the stamp, as find -cnewer finds them; the full check finds a
// stamp with a long or a dot name; a bad value ends the run at once; and
// the README's ~/.profile example, run as a login runs it, on a terminal.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/ctime.h"
#include "support/readme.h"
#include "support/scratch.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::lines_of;

using qortest::sh_quote;

std::string output_of(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    pclose(p);
    return out;
}

// The lines of a transcript that list a file of drive C.
std::vector<std::string> listed(const std::string& transcript)
{
    std::vector<std::string> files;
    for (const std::string& line : lines_of(transcript)) {
        if (line.rfind("C:\\", 0) == 0) {
            files.push_back(line);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::map<std::string, std::string> env_for(const std::string& drive_c, const std::string& since)
{
    return {{"QOR_DRIVES", "C=" + drive_c},
            {"QOR_SINCE", since},
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
}

void append(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "a");
    ASSERT_NE(f, nullptr) << path;
    fputs(text.c_str(), f);
    fclose(f);
}

// Done when: on a host tree, the list is exactly what find -cnewer STAMP
// -type f finds, less what the DOS view cannot show (directories 15 or
// more levels down, or whose DOS path passes 63 characters).
TEST(SinceRun, ListIsWhatFindCnewerFinds)
{
    qortest::TempTree tree;
    const std::string c = tree.path("c");
    for (const char* f : {"docs/old.txt", "docs/keep.txt", "docs/oldname.txt", ".ssh/known_hosts",
                          "My Documents/report.doc", "top.txt", ".bashrc"}) {
        tree.file("c/" + std::string(f), -1);
    }
    // The backup's last step.
    tree.file("c/backup/catalog.log", -1);
    ASSERT_EQ(system(("touch " + sh_quote(tree.path("c/backup/catalog.log"))).c_str()), 0);
    const std::string stamp = tree.path("c/backup/catalog.log");
    ASSERT_TRUE(qortest::pass_clock(tree.path("probe"), qortest::ctime_of(stamp)));

    // What changes after it.
    ASSERT_EQ(system(("touch " + sh_quote(c + "/docs/keep.txt")).c_str()), 0);
    append(c + "/.ssh/known_hosts", "host\n");
    ASSERT_EQ(
        system(("mv " + sh_quote(c + "/docs/oldname.txt") + " " + sh_quote(c + "/docs/newname.txt"))
                   .c_str()),
        0);
    tree.file("c/My Documents/Quarterly report.docx", -1);
    tree.file("c/.config/app/settings.ini", -1);
    std::string deep = "c";
    for (int i = 1; i <= 16; i++) {
        deep += "/d" + std::to_string(i);
        tree.file(deep + "/f.txt", -1);  // the last two are below the walk's depth
    }
    std::string wide = "c";
    for (int i = 1; i <= 8; i++) {
        wide += "/wide" + std::string(4, static_cast<char>('0' + i));
        tree.file(wide + "/w.txt", -1);  // the eighth's DOS path is too long for DOS
    }
    ASSERT_EQ(mkfifo((c + "/docs/pipe").c_str(), 0644), 0);

    // find's list in the DOS view: 8.3 names upper-cased, the long names
    // of this tree as their short names.
    const std::map<std::string, std::string> short_names = {
        {".ssh", "SSH~1"},
        {"known_hosts", "KNOWN_~1"},
        {".config", "CONFIG~1"},
        {"My Documents", "MYDOCU~1"},
        {"Quarterly report.docx", "QUARTE~1.DOC"},
        {".bashrc", "BASHRC~1"},
    };
    std::vector<std::string> expected;
    for (const std::string& path :
         lines_of(output_of("find " + sh_quote(c) + " -cnewer " + sh_quote(stamp) + " -type f"))) {
        std::string rest = path.substr(c.size() + 1), dos_dir;
        std::vector<std::string> names;
        for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
            names.push_back(rest.substr(0, slash));
            rest = rest.substr(slash + 1);
        }
        names.push_back(rest);
        for (std::string& n : names) {
            auto it = short_names.find(n);
            if (it != short_names.end()) {
                n = it->second;
            } else {
                std::transform(n.begin(), n.end(), n.begin(), ::toupper);
            }
        }
        for (size_t i = 0; i + 1 < names.size(); i++) {
            dos_dir += (i ? "\\" : "") + names[i];
        }
        if (names.size() - 1 >= 15 || dos_dir.size() > 63) {
            continue;  // a directory the DOS view does not show
        }
        expected.push_back("C:\\" + dos_dir + "\\" + names.back());
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), 5u + 14 + 7) << "find's list, less the deep and the wide ends";

    auto r = qortest::run_process({qortest::qor_binary(), "/C"}, c, env_for(c, stamp), "xxxx");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listed(r.out), expected) << r.out;
}

// Files that a Samba share marks (hidden, system, the archive bit clear or
// set) and that were edited after the backup: --list names every one, as
// the backup saves them, without reading a stored attribute, and walks a
// directory the share hides; the screens keep DOS's view and leave out
// the hidden and system ones.
TEST(SinceRun, StampAloneDecidesWhateverTheStoredAttribute)
{
    qortest::TempTree tree;
    const std::string c = tree.path("c");
    const char* marked[] = {"clear.txt", "archive.txt", "hidden.txt", "system.txt", "old.txt"};
    const int attribs[] = {0x00, 0x20, 0x02, 0x04, 0x20};
    for (int i = 0; i < 5; i++) {
        tree.file(std::string("c/share/") + marked[i], attribs[i]);
    }
    tree.file("c/share/HIDDIR/in.txt", -1);
    tree.attrib("c/share/HIDDIR", 0x12);  // a directory the share hides
    tree.file("c/backup/catalog.log", -1);
    const std::string stamp = tree.path("c/backup/catalog.log");
    ASSERT_TRUE(qortest::pass_clock(tree.path("probe"), qortest::ctime_of(stamp)));
    for (int i = 0; i < 4; i++) {
        append(c + "/share/" + marked[i], "edited on the share\n");
    }
    append(c + "/share/HIDDIR/in.txt", "edited\n");

    auto list = qortest::run_process(
        {"strace", "-f", "-qq", "-o", tree.path("trace"), qortest::qor_binary(), "--list", "C"}, c,
        env_for(c, stamp), "");
    EXPECT_EQ(list.status, 0) << list.err;
    std::vector<std::string> paths = lines_of(list.out);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{c + "/share/HIDDIR/in.txt", c + "/share/archive.txt",
                                               c + "/share/clear.txt", c + "/share/hidden.txt",
                                               c + "/share/system.txt"}));
    std::string trace = output_of("cat " + sh_quote(tree.path("trace")));
    EXPECT_NE(trace.find("getdents64"), std::string::npos) << "a trace of the walk";
    // getxattrat is syscall 464 to an strace that does not know it yet.
    for (const char* call : {"xattr", "syscall_0x1d0", "syscall_464", "FAT_IOCTL"}) {
        EXPECT_EQ(trace.find(call), std::string::npos) << call << " in --list's trace";
    }

    auto screens =
        qortest::run_process({qortest::qor_binary(), "/C"}, c, env_for(c, stamp), "xxxx");
    EXPECT_EQ(screens.status, 0) << screens.err;
    EXPECT_EQ(listed(screens.out),
              (std::vector<std::string>{"C:\\SHARE\\ARCHIVE.TXT", "C:\\SHARE\\CLEAR.TXT"}))
        << screens.out;
}

// An exclude line of many "**" parts (or "*", or a regular expression
// that backtracks), against a path 40 names deep that it does not match,
// in each form: the run ends at once (a hang would pass the timeout,
// which only a hang can reach) and lists the file.
TEST(SinceRun, PathologicalExcludeLineEndsInTime)
{
    std::string line;
    for (int i = 0; i < 12; i++) {
        line += "**/a/";
    }
    std::string stars;
    for (int i = 0; i < 12; i++) {
        stars += "*a";
    }
    const struct {
        const char* form;  // QOR_BACKUP
        std::string line;
    } rows[] = {
        {"restic", line + "b/f.txt"},
        {"borg", "sh:" + line + "b/f.txt"},
        {"borg", "fm:" + stars + "*b/f.txt"},
        {"borg", "re:^(a/|a/a/)*b/f\\.txt$"},  // a match limit ends it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        qortest::TempTree tree;
        std::string deep = "c";
        for (int i = 0; i < 40; i++) {
            deep += "/a";
        }
        tree.file(deep + "/f.txt", -1);
        tree.file("excludes", row.line + "\n");
        auto env = env_for(tree.path("c"), tree.path("never"));
        env["QOR_EXCLUDE"] = tree.path("excludes");
        env["QOR_BACKUP"] = row.form;
        auto r = qortest::run_process({"timeout", "20", qortest::qor_binary(), "--list", "C"},
                                      tree.path("c"), env, "");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, tree.path(deep + "/f.txt") + "\n");
    }
}

TEST(SinceRun, FullCheckFindsALongOrDotNamedStamp)
{
    struct StampCase {
        const char* what;
        const char* host;     // below drive C
        const char* catalog;  // as typed
    };
    const StampCase cases[] = {
        {"Dot name", "backup/.stamp", "C:\\backup\\.stamp"},
        {"Long names, case aside", "My Backups/catalog of files.log",
         "c:\\my backups\\Catalog Of Files.log"},
    };
    for (const StampCase& sc : cases) {
        SCOPED_TRACE(sc.what);
        qortest::TempTree tree;
        tree.file(std::string("c/") + sc.host, -1);
        tree.date(std::string("c/") + sc.host, 1993, 8, 15);
        tree.dir("c/WORK");
        std::string stamp = tree.path(std::string("c/") + sc.host);
        auto r =
            qortest::run_process({qortest::qor_binary(), sc.catalog, "Saturday", "7", "C"},
                                 tree.path("c/WORK"), env_for(tree.path("c"), stamp), "xxxxxxxx");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(" Your Hard Disk was last backed up on 8/15/1993"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("No Current Back-Up Catalog Exists"), std::string::npos) << r.out;
    }
    // Unset, a dot file is hidden and the search does not find it.
    qortest::TempTree tree;
    tree.file("c/backup/.stamp", -1);
    auto r =
        qortest::run_process({qortest::qor_binary(), "C:\\backup\\.stamp", "Saturday", "7", "C"},
                             tree.path("c"), env_for(tree.path("c"), ""), "xxxxxxxx");
    EXPECT_NE(r.out.find("No Current Back-Up Catalog Exists"), std::string::npos) << r.out;
}

TEST(SinceRun, BadValueEndsTheRunBeforeAnything)
{
    qortest::TempTree tree;
    tree.dir("c");
    auto r = qortest::run_process({qortest::qor_binary(), "/c"}, tree.path("c"),
                                  env_for(tree.path("c"), "backup/catalog.log"), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "qor: QOR_SINCE: backup/catalog.log is a relative path; give an absolute one\n");
    r = qortest::run_process({qortest::qor_binary(), "/c"}, tree.path("c"),
                             env_for(tree.path("c"), tree.path("c")), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;
}

std::string readme_block(const std::string& first_line)
{
    return qortest::readme_block(QOR_README, first_line);
}

// The README's example as a user follows it: the backup script (with a
// stand-in for the backup program), some work, then a login on a terminal,
// which runs ~/.profile.
TEST(SinceRun, ReadmeProfileExampleCountsOnlyWhatChangedAfterTheBackup)
{
    const std::string profile = readme_block("# ~/.profile");
    const std::string backup_step = readme_block("# your backup script");
    const std::string excludes = readme_block("# ~/.config/restic/excludes");
    ASSERT_NE(profile.find("QOR_SINCE"), std::string::npos) << profile;
    ASSERT_FALSE(backup_step.empty());

    qortest::TempTree tree;
    const std::string home = tree.path("home");
    for (const char* f : {"docs/letter.txt", "docs/taxes.txt", ".ssh/known_hosts", ".bashrc",
                          "photos/cat.jpg", "backup/catalog.log"}) {
        tree.file("home/" + std::string(f), -1);
    }
    qortest::write_file(home + "/.profile", profile);
    tree.dir("home/.config/restic");
    qortest::write_file(home + "/.config/restic/excludes", excludes);
    // The backup program itself is restic_test's; here it saves nothing.
    tree.file("bin/restic", -1);
    qortest::write_file(tree.path("bin/restic"), "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(tree.path("bin/restic").c_str(), 0755), 0);
    std::string sh = "HOME=" + sh_quote(home) + " PATH=" + sh_quote(tree.path("bin")) +
                     ":\"$PATH\" sh -c " + sh_quote(backup_step);
    ASSERT_EQ(system(sh.c_str()), 0) << sh;
    ASSERT_TRUE(
        qortest::pass_clock(tree.path("probe"), qortest::ctime_of(home + "/backup/catalog.log")));

    // A day's work after the backup.
    append(home + "/docs/letter.txt", "Dear Sir,\n");
    tree.file("home/docs/New Project.odt", -1);
    tree.file("home/.config/editor/recent", -1);

    std::string bin = qortest::qor_binary();
    bin.resize(bin.rfind('/'));
    const char* path = getenv("PATH");
    qortest::Terminal t({"sh", "-c", ". \"$HOME/.profile\""}, home,
                        {{"HOME", home},
                         {"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")},
                         {"TERM", "xterm"},
                         {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}});
    // The summary, with no key to press.
    EXPECT_EQ(t.wait_exit(), 0) << t.dump();
    time_t now = time(nullptr);
    char today[16];
    strftime(today, sizeof today, "%Y-%m-%d", localtime(&now));
    std::vector<std::string> rows = t.screen();
    rows.resize(5);
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  std::string("Backup up to date: last backup ") + today + ", today (7 permitted)",
                  "3 files changed since then, 52 B",
                  "  2    38 B  docs",
                  "  1    14 B  .config/editor",
                  "Every changed file: qor --list C",
              }))
        << t.dump();
}

}  // namespace
