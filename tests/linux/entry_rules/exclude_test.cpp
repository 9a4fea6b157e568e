// What a host-directory drive leaves out under QOR_SINCE, as the backup
// leaves it out: the user's exclude patterns (the form restic's
// --exclude-file reads), cache directories by their tag, and symbolic
// links counted by their own times. Real trees, real links, real times.
#include "platform/linux/entry_rules/exclude.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../dos_services/tree_search.h"
#include "platform/linux/entry_rules/borg_patterns.h"
#include "platform/linux/report/quote.h"
#include "seams/dos_seams.h"
#include "support/ctime.h"
#include "support/scratch.h"

namespace {

// The array's size counts the closing NUL, which matters where a test below cuts the signature
// short.
constexpr char kTag[] = "Signature: 8a477f597d28d172789f06886806bc55";

struct PatternRow {
    const char* name;
    const char* file;  // the exclude file's text
    const char* path;  // an absolute host path
    bool excluded;
};

TEST(Exclude, PatternsMatchAsTheBackupReadsThem)
{
    // Set before any row is compiled, since two patterns name this variable, one of them in braces
    // with text right after it.
    setenv("QOR_TEST_DIR", "Downloads", 1);
    // The rows with three double stars need a matcher that can go back. In /h/a/y/a/b/z/c/c/d.x
    // the pattern's "c" has to be the second one, because exactly one name, "*.x", may follow it;
    // the double star before it takes "z/c". In /h/b/y/a/z/c/d.x no "b" comes after an "a", so
    // nothing fits.
    const PatternRow rows[] = {
        {"A bare name matches at any depth", "*.o\n", "/home/me/src/lib/x.o", true},
        {"A star stays within one name", "src/*.o\n", "/home/me/src/lib/x.o", false},
        {"Names match the trailing part of a path", "src/*/*.o\n", "/home/me/src/lib/x.o", true},
        {"An anchored pattern is the whole path", "/home/me/tmp\n", "/home/me/tmp", true},
        {"An anchored pattern does not float", "/me/tmp\n", "/home/me/tmp", false},
        {"Double star spans directories", "/home/**/*.log\n", "/home/me/a/b/c.log", true},
        {"Double star spans none as well", "/home/**/*.log\n", "/home/c.log", true},
        {"Double star inside an unanchored one", "build/**/gen\n", "/x/build/a/b/gen", true},
        {"Double star inside does not float past its names", "build/**/gen\n", "/x/build/a/b/gen2",
         false},
        {"Double stars share the names among them", "/**/a/**/b/**/c/*.x\n", "/h/a/y/a/b/z/c/c/d.x",
         true},
        {"Double stars keep the order of the names", "/**/a/**/b/**/c/*.x\n", "/h/b/y/a/z/c/d.x",
         false},
        {"A trailing double star takes the directory itself", "cache/**\n", "/h/cache", true},
        {"A leading double star", "**/cache\n", "/h/a/cache", true},
        {"A double star alone matches everything", "**\n", "/h/x", true},
        {"A question mark is one character", "file?.txt\n", "/h/file1.txt", true},
        {"A question mark is not two", "file?.txt\n", "/h/file12.txt", false},
        {"A question mark is one UTF-8 character", "caf?\n", "/h/caf\xc3\xa9", true},
        {"A class takes a range", "x[0-9]\n", "/h/x7", true},
        {"A negated class", "x[^0-9]\n", "/h/x7", false},
        {"A negated class takes the rest", "x[^0-9]\n", "/h/xa", true},
        {"A quoted star is a star", "a\\*b\n", "/h/a*b", true},
        {"A quoted star is no wildcard", "a\\*b\n", "/h/axb", false},
        {"Comments and blank lines are skipped", "# *.txt\n\n   \n", "/h/a.txt", false},
        {"Blanks around a pattern are trimmed", "  *.txt \t\r\n", "/h/a.txt", true},
        {"Case counts", "*.TXT\n", "/h/a.txt", false},
        {"A trailing slash is cleaned away", "cache/\n", "/h/cache", true},
        {"The environment fills $NAME", "/h/$QOR_TEST_DIR\n", "/h/Downloads", true},
        {"The environment fills ${NAME}", "/h/${QOR_TEST_DIR}x\n", "/h/Downloadsx", true},
        {"A later line matches as well", "*.o\n*.tmp\n", "/h/a.tmp", true},
        {"A dot file is matched by a star", "*\n", "/h/.bashrc", true},
    };
    for (const PatternRow& row : rows) {
        // A fresh set for each row, so that no pattern of an earlier row can match.
        dos::host::ExcludeSet set;
        dos::host::PatternError error;
        ASSERT_TRUE(set.compile(row.file, &error)) << row.name << ": " << error.why;
        // The set takes the directories above and the entry's own name apart: for /h/a.txt the
        // last name is "a.txt". A path needs at least one name, as back() and pop_back() may not
        // be called on an empty vector. The views point into the row's literal, which outlives
        // them.
        std::vector<std::string_view> names = dos::host::split_host_path(row.path);
        std::string_view last = names.back();
        names.pop_back();
        EXPECT_EQ(set.excludes(names, last), row.excluded) << row.name;
    }
    unsetenv("QOR_TEST_DIR");

    dos::host::ExcludeSet home;
    dos::host::PatternError error;
    ASSERT_TRUE(home.compile("/home/me\n", &error));
    EXPECT_TRUE(home.excludes_path_or_above("/home/me/docs")) << "a directory above is left out";
    // Names compare whole: "/home/me" is a textual prefix of "/home/mine" but not a directory
    // above it.
    EXPECT_FALSE(home.excludes_path_or_above("/home/mine"));
}

TEST(Exclude, BadFileEndsTheRunWithStatusTwo)
{
    TempTree tree;
    tree.dir("dir");
    tree.file("bad", "ok\n[a-\n");
    tree.file("slash", "a\\");
    // An escape sequence that would set a terminal's title, followed by an unclosed "[" so that
    // the line is refused and has to be printed.
    tree.file("title", "\033]0;owned\a[x\n");
    // Paths go through the program's own quoting because the temporary directory's name varies;
    // the quoted patterns are spelled out below, so their quoting is really checked.
    auto quoted = [](const std::string& path) { return dos::host::quote_name(path); };
    const struct {
        const char* name;
        std::string exclude;
        std::string message;
    } rows[] = {
        {"Relative path", "excludes.txt",
         "qor: QOR_EXCLUDE: excludes.txt is a relative path; give an absolute one\n"},
        {"Missing file", tree.path("none"),
         "qor: QOR_EXCLUDE: " + quoted(tree.path("none")) +
             " cannot be read: No such file or directory\n"},
        {"Directory", tree.path("dir"),
         "qor: QOR_EXCLUDE: " + quoted(tree.path("dir")) + " cannot be read: Is a directory\n"},
        {"Unclosed class", tree.path("bad"),
         "qor: QOR_EXCLUDE: " + quoted(tree.path("bad")) +
             ": line 2: '[a-' is no valid pattern (an unclosed \"[\" or a \"\\\" at its end)\n"},
        {"Dangling backslash", tree.path("slash"),
         "qor: QOR_EXCLUDE: " + quoted(tree.path("slash")) +
             ": line 1: 'a\\' is no valid pattern (an unclosed \"[\" or a \"\\\" at its end)\n"},
        {"Control bytes of the line are quoted, never sent to the terminal", tree.path("title"),
         "qor: QOR_EXCLUDE: " + quoted(tree.path("title")) +
             ": line 1: $'\\033'']0;owned'$'\\a''[x' is no valid pattern (an unclosed \"[\" or "
             "a \"\\\" at its end)\n"},
    };
    for (const auto& row : rows) {
        setenv("QOR_EXCLUDE", row.exclude.c_str(), 1);
        testing::internal::CaptureStderr();
        // Stays -1 if the reset returns normally, so a file that is accepted by mistake fails the
        // status check.
        int status = -1;
        try {
            // The exclude file is read within the reset, and its failure arrives here as an
            // exception carrying the exit status. The expected text names QOR_EXCLUDE alone,
            // though "/none" is passed too.
            dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str(), "/none");
        } catch (const dos::testing::Exited& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 2) << row.name;
        // Fetching the text also ends the capture; gtest allows one capture of stderr at a time,
        // so each round must do this before the next begins.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message) << row.name;
    }
    // The environment belongs to the whole process, so a value left here would reach later tests.
    unsetenv("QOR_EXCLUDE");
}

// A drive under QOR_SINCE with an exclude file: the searches show what the
// backup saves. A cache shows its tag alone; a tag without the signature,
// or with it too short, makes no cache; excluded names are hidden; a link
// counts by its own times, whatever its target does.
TEST(Exclude, SearchesShowWhatTheBackupSaves)
{
    TempTree tree;
    // The stamp, the probe and the exclude file live outside the drive's tree, or the searches
    // would list them.
    qortest::TempDir outside("qor-exclude");
    for (const char* d : {"docs", "cache", "cache/sub", "untagged", "short", "Downloads"}) {
        tree.dir(d);
    }
    tree.file("target.txt", "x");
    tree.link("target.txt", "oldlink");
    tree.file("docs/a.txt");
    tree.file("docs/a.o");
    std::string stamp = outside.file("stamp");
    // The stamp takes its time from docs/a.o, the last of the old entries made. What stands before
    // this point is expected without the archive bit, what is made or changed after it with the
    // bit.
    ASSERT_TRUE(qortest::stamp_at(stamp, qortest::ctime_of(tree.path("docs/a.o"))));
    // This has to succeed before the new entries are made: one sharing the stamp's change time
    // could not be told from an old one.
    ASSERT_TRUE(qortest::pass_clock(outside.file("probe"), qortest::ctime_of(stamp)));

    tree.file("target.txt", "changed");  // the old link's target changes
    tree.link("nowhere", "newlink");     // a new dangling link
    tree.link("docs", "dirlink");        // a new link to a directory: never entered
    tree.file("cache/CACHEDIR.TAG", kTag);
    tree.file("cache/data.bin");
    tree.file("cache/sub/more.bin");
    tree.file("untagged/CACHEDIR.TAG", "Signature: not the one");
    tree.file("untagged/data.bin");
    // Leaves off the NUL and the signature's last character, so the tag is one byte too short and
    // the directory is no cache.
    tree.file("short/CACHEDIR.TAG", std::string(kTag, sizeof kTag - 2));
    tree.file("short/data.bin");
    tree.file("docs/b.txt");
    tree.file("docs/b.o");
    tree.file("Downloads/big.iso");
    std::string excludes = outside.file("excludes");
    // One pattern floats and catches a.o and b.o at any depth; the other is an absolute path and
    // names just the one directory.
    qortest::write_file(excludes, "# build output\n*.o\n" + tree.path("Downloads") + "\n");
    setenv("QOR_EXCLUDE", excludes.c_str(), 1);
    // The patterns are taken in during this call: the variable is removed right after it, and the
    // searches below still apply them.
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str(), stamp.c_str());
    unsetenv("QOR_EXCLUDE");

    // Downloads is missing because an excluded entry is hidden and 0x10 does not ask for hidden
    // ones. Links show as files, even the dangling one and the one to a directory. The old link
    // keeps 00 although its target, rewritten after the stamp, shows 20.
    EXPECT_EQ(find_all("*.*", 0x10, true),
              (std::vector<std::string>{"CACHE 10", "DIRLINK 20", "DOCS 10", "NEWLINK 20",
                                        "OLDLINK 00", "SHORT 10", "TARGET.TXT 20", "UNTAGGED 10"}));
    // The search admits directories, so the absence of "sub" shows that a cache drops its
    // subdirectories as well as its files.
    EXPECT_EQ(find_all("CACHE\\*.*", 0x10, true),
              (std::vector<std::string>{". 10", ".. 10", "CACHEDIR.TAG 20"}));
    EXPECT_EQ(find_all("UNTAGGED\\*.*", 0, true),
              (std::vector<std::string>{"CACHEDIR.TAG 20", "DATA.BIN 20"}));
    EXPECT_EQ(find_all("SHORT\\*.*", 0, true),
              (std::vector<std::string>{"CACHEDIR.TAG 20", "DATA.BIN 20"}));
    // Attribute 0 leaves out the hidden A.O and B.O. With 0x16, below, they return as 02 and 22:
    // the hidden bit joins the archive bit and does not replace it.
    EXPECT_EQ(find_all("DOCS\\*.*", 0, true), (std::vector<std::string>{"A.TXT 00", "B.TXT 20"}));
    // Left out as hidden: no walk offers them, a path still leads through.
    EXPECT_EQ(
        find_all("DOCS\\*.*", 0x16, true),
        (std::vector<std::string>{". 10", ".. 10", "A.O 02", "A.TXT 00", "B.O 22", "B.TXT 20"}));
    // The hidden directory can still be named in a path. BIG.ISO carries no hidden bit itself,
    // since the pattern matches its directory and not the file.
    EXPECT_EQ(find_all("DOWNLO~1\\*.*", 0, true), (std::vector<std::string>{"BIG.ISO 20"}));
}

// A cache big enough that helpers read the status of its first entries
// while its names are still being read shows its tag alone, as a small
// one does.
TEST(Exclude, ABigCacheShowsItsTagAlone)
{
    TempTree tree;
    qortest::TempDir outside("qor-exclude");
    tree.dir("cache");
    std::string stamp = outside.file("stamp");
    qortest::write_file(stamp, "");
    ASSERT_TRUE(qortest::pass_clock(outside.file("probe"), qortest::ctime_of(stamp)));
    // 8000 names of 32 to 35 bytes make a long listing. All are newer than the stamp and none is
    // excluded by a pattern, so if the tag were missed they would show in the search.
    for (int i = 0; i < 8000; i++) {
        tree.file("cache/a cached thumbnail, number " + std::to_string(i) + ".png");
    }
    tree.file("cache/CACHEDIR.TAG", kTag);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str(), stamp.c_str());
    EXPECT_EQ(find_all("CACHE\\*.*", 0x10, true),
              (std::vector<std::string>{". 10", ".. 10", "CACHEDIR.TAG 20"}));
}

}  // namespace
