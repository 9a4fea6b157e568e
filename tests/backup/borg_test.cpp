// The list against borg itself, with QOR_BACKUP=borg. Each pattern style
// is a row of one table: one tree, one exclude line, the files it leaves
// out, and borg's own dry run of the same line must leave out the same.
// Then a home with caches, an exclude file in every style, folders past
// DOS's limits and files a Samba share marks is backed up with the
// README's borg recipe; after a day's work, qor --list -0 must name
// exactly the files the next borg run saves (its "A" and "M" lines).
//
// borg runs with its repository, base, config and cache folders in the
// test's own folder, unencrypted, so nothing is written elsewhere.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "judge_home.h"
#include "run_process.h"
#include "support/ctime.h"
#include "support/readme.h"
#include "support/scratch.h"

namespace {

using qortest::lines_of;
using qortest::sh_quote;

class Borg : public qortest::JudgeHome {
  protected:
    Borg() : JudgeHome("qor-borg") {}

    void SetUp() override
    {
        JudgeHome::SetUp();
        rel_home = home.substr(1);
    }

    std::map<std::string, std::string> env() const override
    {
        return {{"HOME", home},
                {"PATH", path},
                {"BORG_REPO", root.file("repo")},
                {"BORG_BASE_DIR", borg_home},
                {"XDG_CONFIG_HOME", borg_home + "/.config"},
                {"XDG_CACHE_HOME", borg_home + "/.cache"},
                {"BORG_UNKNOWN_UNENCRYPTED_REPO_ACCESS_IS_OK", "yes"},
                {"BORG_RELOCATED_REPO_ACCESS_IS_OK", "yes"},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    }

    bool is_file(const std::string& p) const
    {
        struct stat st;
        return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    // qor --list -0 under borg's rules, with `excludes` as QOR_EXCLUDE.
    qortest::ProcessResult qor_list(const std::string& since, const std::string& excludes) const
    {
        auto e = env();
        e.insert({{"QOR_DRIVES", "C=" + home},
                  {"QOR_SINCE", since},
                  {"QOR_BACKUP", "borg"},
                  {"QOR_EXCLUDE", excludes}});
        return qortest::run_process({"timeout", "20", QOR_BINARY, "--list", "-0", "C"}, home, e,
                                    "");
    }

    // The regular files that borg's dry run with the exclude file would
    // save ("-" lines; "x" for what it leaves out).
    std::set<std::string> borg_keeps(const std::string& excludes) const
    {
        auto r = sh("borg create --list --dry-run --exclude-caches --exclude-from " +
                    sh_quote(excludes) + " ::dry " + sh_quote(home));
        EXPECT_EQ(r.status, 0) << r.err;
        std::set<std::string> kept;
        for (const std::string& line : lines_of(r.out + r.err)) {
            if (line.rfind("- ", 0) == 0 && is_file(line.substr(2))) {
                kept.insert(line.substr(2));
            }
        }
        return kept;
    }

    std::string rel_home;          // the home as borg compares it, without its leading "/"
    std::string borg_home = home;  // where borg keeps its config and cache
};

TEST_F(Borg, EachPatternStyleLeavesOutWhatBorgLeavesOut)
{
    const std::vector<std::string> files = {
        "docs/a.txt",   "docs/b.o",          "docs/sub/c.txt",
        "src/main.c",   "src/build/out.o",   "src/node_modules/x/index.js",
        "Top File.txt", "odd[1.txt",         "mm/mm/z.txt",
        "cache/blob",   "cache/CACHEDIR.TAG"};
    for (const std::string& f : files) {
        file(f, f == "cache/CACHEDIR.TAG" ? qortest::kCacheTag : "data\n");
    }
    borg_home = root.file("borg");  // out of the tree the rows look at
    run("borg init --encryption none");
    const std::string above = rel_home.substr(0, rel_home.rfind('/'));
    const struct {
        const char* name;
        std::string line;
        std::set<std::string> left_out;  // besides the cache, which every row leaves out
    } rows[] = {
        {"fm: is the default, a star matches across names", "*.o", {"docs/b.o", "src/build/out.o"}},
        {"fm: a star spans several names", "fm:*/docs/*.txt", {"docs/a.txt", "docs/sub/c.txt"}},
        {"fm: a trailing slash leaves out what is below",
         "fm:" + rel_home + "/docs/",
         {"docs/a.txt", "docs/b.o", "docs/sub/c.txt"}},
        {"fm: a negated class",
         "fm:" + rel_home + "/src/[!b]*",
         {"src/main.c", "src/node_modules/x/index.js"}},
        {"fm: an unclosed class is a character", "fm:*odd[1.txt", {"odd[1.txt"}},
        {"fm: a leading slash is taken away", "fm:/" + rel_home + "/docs/a.txt", {"docs/a.txt"}},
        {"fm: a pattern of the names above the root leaves out all",
         "fm:" + above,
         {"docs/a.txt", "docs/b.o", "docs/sub/c.txt", "src/main.c", "src/build/out.o",
          "src/node_modules/x/index.js", "Top File.txt", "odd[1.txt", "mm/mm/z.txt"}},
        {"sh: a star stays within a name", "sh:" + rel_home + "/*/*.txt", {"docs/a.txt"}},
        {"sh: a double star takes any names",
         "sh:**/node_modules",
         {"src/node_modules/x/index.js"}},
        {"sh: a trailing double star takes the directory",
         "sh:" + rel_home + "/docs/**",
         {"docs/a.txt", "docs/b.o", "docs/sub/c.txt"}},
        {"sh: a question mark is no slash", "sh:" + rel_home + "/docs?a.txt", {}},
        {"re: found anywhere in the path", "re:\\.o$", {"docs/b.o", "src/build/out.o"}},
        {"re: case ignored", "re:(?i)top file", {"Top File.txt"}},
        {"re: a lookahead",
         "re:^(?!.*/docs/).*\\.txt$",
         {"Top File.txt", "odd[1.txt", "mm/mm/z.txt"}},
        {"re: a back reference", "re:/(\\w+)/\\1/", {"mm/mm/z.txt"}},
        {"re: the path has no leading slash", "re:^/", {}},
        {"re: the names above the root are not matched alone", "re:^" + above + "$", {}},
        {"pp: a directory and all below it",
         "pp:" + rel_home + "/src",
         {"src/main.c", "src/build/out.o", "src/node_modules/x/index.js"}},
        {"pf: one path, a leading slash taken away",
         "pf:/" + rel_home + "/docs/a.txt",
         {"docs/a.txt"}},
        {"pf: a directory, with all below it",
         "pf:" + rel_home + "/docs",
         {"docs/a.txt", "docs/b.o", "docs/sub/c.txt"}},
        {"pf: no more than that path", "pf:" + rel_home + "/docs/a", {}},
        {"Blanks around a line and comments", "  # *.txt\n  *.c  ", {"src/main.c"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string excludes = root.file("excludes");
        qortest::write_file(excludes, row.line + "\n");
        std::set<std::string> expected;
        for (const std::string& f : files) {
            if (!row.left_out.count(f) && f.rfind("cache/", 0) != 0) {
                expected.insert(home + "/" + f);
            }
        }
        auto r = qor_list(root.file("never"), excludes);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(nul_ended(r.out), expected);
        EXPECT_EQ(borg_keeps(excludes), expected) << "borg's own dry run";
    }
}

TEST_F(Borg, LineBorgRefusesEndsTheRunWithStatusTwo)
{
    file("docs/a.txt");
    run("borg init --encryption none");
    const struct {
        const char* name;
        const char* line;
        const char* message;
    } rows[] = {
        {"A malformed regular expression", "re:(unclosed",
         ": line 2: 're:(unclosed' is no valid regular expression: missing closing "
         "parenthesis at offset 9\n"},
        {"An unknown style", "zz:docs",
         ": line 2: zz:docs has an unknown pattern style \"zz\" (fm, sh, re, pp or pf)\n"},
        {"Control bytes are shown escaped", "re:\x1b]0;x\x07(",
         ": line 2: 're:'$'\\033'']0;x'$'\\a''(' is no valid regular expression: missing "
         "closing parenthesis at offset 7\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string excludes = root.file("excludes");
        qortest::write_file(excludes, std::string("*.o\n") + row.line + "\n");
        auto r = qor_list(root.file("never"), excludes);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "qor: QOR_EXCLUDE: " + excludes + row.message);
        auto b = sh("borg create --dry-run --exclude-from " + sh_quote(excludes) + " ::dry " +
                    sh_quote(home));
        EXPECT_NE(b.status, 0) << "borg refuses it too";
    }
    auto bad = qortest::run_process({QOR_BINARY, "--list", "C"}, home,
                                    {{"QOR_DRIVES", "C=" + home}, {"QOR_BACKUP", "tar"}}, "");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err,
              "qor: QOR_BACKUP: tar is no backup program QOR follows; give restic or "
              "borg\n");
}

TEST_F(Borg, ListIsWhatTheNextBorgRunSaves)
{
    // The home before the first backup.
    for (const char* f : {"docs/letter.txt", "docs/taxes.txt", "photos/cat.jpg", "photos/dog.jpg",
                          "My Documents/Letter to Anna.txt", ".bashrc", "olddir/inside.txt",
                          "src/app.c", "src/app.o", "tmp/scratch.tmp", "share/untouched.doc"}) {
        file(f);
    }
    deep_files_and_caches();
    // The README's exclude file for this home, and a line in each style.
    std::string excludes = qortest::readme_block(QOR_README, "# ~/.config/borg/excludes");
    ASSERT_NE(excludes, "");
    for (size_t at; (at = excludes.find("home/me")) != std::string::npos;) {
        excludes.replace(at, 7, rel_home);
    }
    excludes +=
        "# the test's own\n"
        "sh:" +
        rel_home +
        "/Videos\n"
        "re:\\.tmp$\n"
        "pp:" +
        rel_home +
        "/photos/raw\n"
        "pf:" +
        rel_home +
        "/docs/secret.txt\n"
        "fm:*/logs/*.log\n";
    file(".config/borg/excludes", excludes);
    for (const auto& [rel, attrib] :
         std::map<std::string, std::string>{{"share/backed-up.doc", "0x0"},
                                            {"share/hidden.doc", "0x2"},
                                            {"share/system.doc", "0x4"}}) {
        file(rel);
        run("setfattr -n user.DOSATTRIB -v '\"" + attrib + "\"' " + sh_quote(rel));
    }
    run("borg init --encryption none");
    // borg does not remember the files of the newest status-change time
    // and reads them again at the next run: let one file alone be newest.
    ASSERT_TRUE(qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/.bashrc")));
    const std::string newest = home + "/.newest";
    file(".newest");
    const std::string script = qortest::readme_block(QOR_README, "# your backup script, for borg");
    ASSERT_NE(script, "");
    run(script + "exit $status\n");
    ASSERT_TRUE(
        qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/backup/catalog.log")));

    // A day's work.
    run("echo more >> docs/letter.txt");
    file("docs/new.odt");
    run("cp -p photos/cat.jpg photos/cat-copy.jpg");
    run("touch -d '2001-01-01 12:00' docs/taxes.txt");
    run("chmod 600 photos/dog.jpg");
    run("echo signed >> " + sh_quote(scans) + " && echo '/**/' >> " + sh_quote(deep));
    run("echo edited >> share/backed-up.doc && echo edited >> share/hidden.doc && "
        "echo edited >> share/system.doc");
    file(".cache/thumbnails/large/2.png");    // in a tagged cache: its tag is left out too
    file("fakecache/more");                   // a tag without the signature
    file("src/lib.o");                        // *.o
    file("project/node_modules/x/index.js");  // sh:**/node_modules
    file("Videos/film.mkv");                  // sh:
    file("tmp/other.tmp");                    // re:
    file("photos/raw/0001.cr2");              // pp:
    file("docs/secret.txt");                  // pf:
    file("work/logs/run.log");                // fm:
    run("mv olddir renamed-dir");

    auto r = qor_list(home + "/backup/catalog.log", home + "/.config/borg/excludes");
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> listed = nul_ended(r.out);

    // The next run of the recipe, for real, with its "A" (added) and "M"
    // (modified) lines.
    std::string listing = script;
    listing.insert(listing.find("borg create ") + std::string("borg create ").size(),
                   "--list --filter=AM ");
    // The archive's name holds the second it was made in.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    auto b = sh(listing + "exit $status\n");
    ASSERT_LE(b.status, 1) << b.err;
    std::set<std::string> saved;
    for (const std::string& line : lines_of(b.out + b.err)) {
        if (line.rfind("A ", 0) == 0 || line.rfind("M ", 0) == 0) {
            saved.insert(line.substr(2));
        }
    }
    // The expected differences: the renamed directory's file, which borg
    // saves again under its new path while its status has not changed,
    // and the file that borg reads again at every run.
    const std::string moved = home + "/renamed-dir/inside.txt";
    EXPECT_EQ(saved.count(moved), 1u);
    saved.erase(moved);
    saved.erase(newest);
    EXPECT_EQ(listed, saved);

    // What the comparison rests on: a judge that saw these, and a list
    // that is not empty.
    for (const std::string& rel :
         {scans, deep, std::string("docs/taxes.txt"), std::string("photos/dog.jpg"),
          std::string("fakecache/more"), std::string("share/hidden.doc"),
          std::string("share/system.doc"), std::string("share/backed-up.doc")}) {
        EXPECT_EQ(listed.count(home + "/" + rel), 1u) << rel;
    }
    for (const char* rel :
         {".cache/thumbnails/large/2.png", ".cache/thumbnails/CACHEDIR.TAG", "src/lib.o",
          "project/node_modules/x/index.js", "Videos/film.mkv", "tmp/other.tmp",
          "photos/raw/0001.cr2", "docs/secret.txt", "work/logs/run.log", "backup/catalog.log"}) {
        EXPECT_EQ(listed.count(home + "/" + rel), 0u) << rel;
    }

    // Right after a backup by the README's recipe, nothing.
    ASSERT_TRUE(
        qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/backup/catalog.log")));
    auto after = qor_list(home + "/backup/catalog.log", home + "/.config/borg/excludes");
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(nul_ended(after.out), std::set<std::string>{});
}

}  // namespace

namespace {

// QOR_SINCE=borg: names borg as the backup program: unless QOR_BACKUP
// says otherwise, its rules hold.
TEST_F(Borg, SinceBorgRepositoryFollowsBorgsRules)
{
    borg_home = root.file("borg");
    file("old.txt");
    // borg tells the archive's start in whole seconds: old.txt is made a
    // second before it, the files after it a second after.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    run("borg init --encryption none && borg create ::first " + sh_quote(home));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    file("keep.txt");
    file("src/node_modules/x.js");
    file("cache/CACHEDIR.TAG", qortest::kCacheTag);
    file("cache/blob");
    const std::string excludes = root.file("excludes");
    qortest::write_file(excludes, "sh:**/node_modules\n");
    auto list = [&](const char* backup) {
        auto e = env();
        e.insert({{"QOR_DRIVES", "C=" + home},
                  {"QOR_SINCE", "borg:"},
                  {"QOR_EXCLUDE", excludes},
                  {"QOR_BACKUP", backup}});
        auto r =
            qortest::run_process({"timeout", "20", QOR_BINARY, "--list", "-0", "C"}, home, e, "");
        EXPECT_EQ(r.status, 0) << r.err;
        return nul_ended(r.out);
    };
    EXPECT_EQ(list(""), std::set<std::string>{home + "/keep.txt"});
    EXPECT_EQ(list("restic"),
              (std::set<std::string>{home + "/cache/CACHEDIR.TAG", home + "/keep.txt",
                                     home + "/src/node_modules/x.js"}));
}

}  // namespace
