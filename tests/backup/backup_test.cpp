// The list against the backup program itself. A small home with caches
// (tagged and not), an exclude file, folders past DOS's limits, old and
// new links, files a Samba share marks hidden, system or backed up, and
// the usual edits is backed up by restic with the README's
// recipe; after a day's work, qor --list -0 (the README's example) must
// name exactly what the next backup saves.
//
// How restic is read: `restic backup --dry-run -vv` prints a line
// "new       PATH" or "modified  PATH" for each file it would save (a
// directory's path ends in "/" and is not a file); symbolic links it saves
// without a line, so they are read from the snapshot the next real backup
// makes: `restic ls --json` of it and of the one before, a link whose node
// is new or whose status-change time differs being one it saved afresh.
// The one difference expected: the files of a renamed directory, which
// restic saves again under their new paths while their own status has not
// changed, so QOR does not count them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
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

std::string readme(const std::string& first_line)
{
    return qortest::readme_block(QOR_README, first_line);
}

// A value of a JSON object's string field, in one line of restic's JSON
// (the test's names need no escapes); "" when it has none.
std::string json_field(const std::string& line, const std::string& field)
{
    const std::string key = "\"" + field + "\":\"";
    size_t at = line.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    return line.substr(at, line.find('"', at) - at);
}

class Backup : public qortest::JudgeHome {
  protected:
    Backup() : JudgeHome("qor-backup") {}

    void SetUp() override
    {
        JudgeHome::SetUp();
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        path = bin + ":" + path;
    }

    std::map<std::string, std::string> env() const override
    {
        return {{"HOME", home},
                {"PATH", path},
                {"RESTIC_REPOSITORY", root.file("repo")},
                {"RESTIC_PASSWORD", "a test fixture, not a secret"},
                {"RESTIC_CACHE_DIR", root.file("restic-cache")},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    }

    // The README's backup script, as written.
    void back_up() const
    {
        auto r = sh(readme("# your backup script"));
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // The README's --list example, its paths taken from the pipe.
    std::set<std::string> qor_list() const
    {
        std::string example =
            readme("QOR_DRIVES=\"C=$HOME\" QOR_SINCE=\"$HOME/backup/catalog.log\" \\");
        size_t pipe = example.find("xargs -0r ls -ld --");
        EXPECT_NE(pipe, std::string::npos) << example;
        auto r = sh(example.substr(0, pipe) + "cat");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return nul_ended(r.out);
    }

    // The files the next backup saves, as its dry run reports them.
    std::set<std::string> restic_would_save() const
    {
        std::string command = qortest::command_at(readme("# your backup script"), "restic backup ");
        EXPECT_NE(command, "");
        command.insert(std::string("restic backup ").size(), "--dry-run -vv ");
        auto r = sh(command);
        EXPECT_EQ(r.status, 0) << r.err;
        std::set<std::string> saved;
        for (const std::string& line : lines_of(r.out)) {
            for (const char* kind : {"new ", "modified "}) {
                if (line.rfind(kind, 0) != 0)
                    continue;
                std::string p = line.substr(line.find('/'));
                p = p.substr(0, p.find(", saved in "));
                if (p.back() != '/')
                    saved.insert(p);
            }
        }
        return saved;
    }

    // The symbolic links of the latest snapshot whose nodes the one
    // before did not hold as they are.
    std::set<std::string> links_saved_afresh() const
    {
        auto ids = sh("restic snapshots --json -q");
        std::vector<std::string> snapshots;
        for (size_t at = 0; (at = ids.out.find("\"short_id\":\"", at)) != std::string::npos;) {
            snapshots.push_back(json_field(ids.out.substr(at), "short_id"));
            at++;
        }
        EXPECT_GE(snapshots.size(), 2u) << ids.out << ids.err;
        if (snapshots.size() < 2)
            return {};
        // A node's path is the whole path backed up, or its last name and
        // the rest below it.
        const std::string above = home.substr(0, home.rfind('/'));
        auto host_path = [&](const std::string& p) {
            return p.rfind(home + "/", 0) == 0 ? p : above + p;
        };
        auto links = [&](const std::string& id) {
            std::map<std::string, std::string> found;  // path: ctime
            for (const std::string& line : lines_of(sh("restic ls --json " + id).out))
                if (json_field(line, "type") == "symlink")
                    found[host_path(json_field(line, "path"))] = json_field(line, "ctime");
            return found;
        };
        auto before = links(snapshots[snapshots.size() - 2]);
        std::set<std::string> saved;
        for (const auto& [p, ctime] : links(snapshots.back())) {
            auto it = before.find(p);
            if (it == before.end() || it->second != ctime)
                saved.insert(p);
        }
        return saved;
    }

    const std::string bin = root.file("bin");
};

TEST_F(Backup, ListIsWhatTheNextBackupSaves)
{
    // The home before the first backup.
    for (const char* f : {"docs/letter.txt", "docs/taxes.txt", "docs/old name.txt",
                          "photos/cat.jpg", "photos/dog.jpg", "My Documents/Letter to Anna.txt",
                          ".bashrc", "olddir/inside.txt", ".cache/fontconfig/fonts.db"}) {
        file(f);
    }
    deep_files_and_caches();
    file(".config/restic/excludes", readme("# ~/.config/restic/excludes") +
                                        "# the test's own\n"
                                        "$HOME/Videos\n"
                                        "[Tt]emp\n"
                                        "logs/**/*.log\n");
    // What a Samba share marks: the archive bit clear, hidden, system.
    for (const auto& [rel, attrib] :
         std::map<std::string, std::string>{{"share/backed-up.doc", "0x0"},
                                            {"share/hidden.doc", "0x2"},
                                            {"share/system.doc", "0x4"},
                                            {"share/untouched.doc", "0x2"}}) {
        file(rel);
        run("setfattr -n user.DOSATTRIB -v '\"" + attrib + "\"' " + sh_quote(rel));
    }
    run("ln -s ../docs/letter.txt " + sh_quote(home + "/old-link") + " && ln -s /etc/hostname " +
        sh_quote(home + "/outside-link"));
    run("restic init -q");
    back_up();
    ASSERT_TRUE(
        qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/backup/catalog.log")));

    // A day's work.
    run("echo more >> docs/letter.txt");  // also the old link's target
    file("docs/new.odt");
    run("cp -p photos/cat.jpg photos/cat-copy.jpg");
    run("touch -d '2001-01-01 12:00' docs/taxes.txt");
    run("chmod 600 photos/dog.jpg");
    run("mv 'docs/old name.txt' 'docs/new name.txt'");
    run("echo signed >> " + sh_quote(scans) + " && echo '/**/' >> " + sh_quote(deep));
    run("ln -s photos/cat.jpg new-link && ln -s nowhere dangling-link && ln -s docs dir-link");
    file(".cache/thumbnails/large/2.png");    // in a tagged cache
    file(".cache/fontconfig/fonts-2.db");     // in a cache without a tag
    file("fakecache/more");                   // a tag without the signature
    file("build/main.o");                     // *.o
    file("project/node_modules/x/index.js");  // node_modules
    file("Videos/film.mkv");                  // an absolute pattern
    file("work/Temp/t.txt");                  // a class
    file("work/temp/t.txt");
    file("work/logs/a/run.log");  // ** with nothing of its own
    file("work/logs/keep.txt");
    run("mv olddir renamed-dir");
    run("echo edited >> share/backed-up.doc && echo edited >> share/hidden.doc && "
        "echo edited >> share/system.doc");

    std::set<std::string> listed = qor_list();
    std::set<std::string> would_save = restic_would_save();
    back_up();
    std::set<std::string> links = links_saved_afresh();

    // The expected difference: the renamed directory's file.
    const std::string moved = home + "/renamed-dir/inside.txt";
    EXPECT_EQ(would_save.count(moved), 1u);
    would_save.erase(moved);
    std::set<std::string> saved = would_save;
    saved.insert(links.begin(), links.end());
    EXPECT_EQ(listed, saved);

    // What the comparison rests on: a judge that saw these, and a list
    // that is not empty.
    for (const std::string& rel :
         {scans, deep, std::string("new-link"), std::string("dangling-link"),
          std::string("dir-link"), std::string(".cache/fontconfig/fonts-2.db"),
          std::string("fakecache/more"), std::string("docs/taxes.txt"),
          std::string("photos/dog.jpg"), std::string("work/logs/keep.txt"),
          std::string("share/backed-up.doc"), std::string("share/hidden.doc"),
          std::string("share/system.doc")}) {
        EXPECT_EQ(listed.count(home + "/" + rel), 1u) << rel;
    }
    for (const char* rel : {".cache/thumbnails/large/2.png", "build/main.o", "Videos/film.mkv",
                            "work/Temp/t.txt", "work/temp/t.txt", "work/logs/a/run.log", "old-link",
                            "backup/catalog.log", "share/untouched.doc"}) {
        EXPECT_EQ(listed.count(home + "/" + rel), 0u) << rel;
    }

    // Right after a backup by the README's recipe, nothing.
    ASSERT_TRUE(
        qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/backup/catalog.log")));
    EXPECT_EQ(qor_list(), std::set<std::string>{});
}

// The README's recipe keeps an edit made while the backup runs: the stamp
// is made when the backup starts, so the edit, after it, is listed the
// next time. The backup program is a stand-in that takes its time.
TEST_F(Backup, RecipeListsAnEditMadeDuringTheBackup)
{
    file("docs/letter.txt");
    file("docs/taxes.txt");
    file(".config/restic/excludes", readme("# ~/.config/restic/excludes"));
    const std::string restic = bin + "/restic";
    qortest::write_file(restic, "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(restic.c_str(), 0755), 0);
    back_up();
    ASSERT_TRUE(
        qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/backup/catalog.log")));
    EXPECT_EQ(qor_list(), std::set<std::string>{}) << "right after a backup, nothing";

    // The slow one says that it runs, and runs until it is let go (20 s at most).
    const std::string running = root.file("running");
    qortest::write_file(restic, "#!/bin/sh\n: > " + sh_quote(running) +
                                    "\nfor i in $(seq 400); do [ -e " + sh_quote(running) +
                                    " ] || exit 0; sleep 0.05; done\n");
    std::thread backup([&] { back_up(); });
    for (int i = 0; i < 400 && access(running.c_str(), F_OK) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(access(running.c_str(), F_OK), 0) << "the backup started";
    // The stamp was made just before: let the coarse clock pass it, as any
    // edit a person makes during a backup is later than its start.
    ASSERT_TRUE(
        qortest::pass_clock(root.file("probe"), qortest::ctime_of(home + "/backup/.started")));
    qortest::write_file(home + "/docs/letter.txt", "edited while the backup runs\n");
    unlink(running.c_str());
    backup.join();

    EXPECT_EQ(qor_list(), std::set<std::string>{home + "/docs/letter.txt"});
}

}  // namespace

namespace {

// The README's scripts put the stamp in place when the backup succeeded,
// restic's status 3 and borg's 1 (done, some file not read) counted as
// success, and leave the old stamp otherwise. The backup programs are
// stand-ins that end with the status of the row.
TEST(Recipe, StampGoesInPlaceWhenTheBackupSucceeded)
{
    const struct {
        const char* script;  // its first line in the README
        const char* program;
        int status;
        bool in_place;
    } rows[] = {
        {"# your backup script", "restic", 0, true},
        {"# your backup script", "restic", 3, true},
        {"# your backup script", "restic", 1, false},
        {"# your backup script", "restic", 130, false},
        {"# your backup script, for borg", "borg", 0, true},
        {"# your backup script, for borg", "borg", 1, true},
        {"# your backup script, for borg", "borg", 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.program) + " " + std::to_string(row.status));
        qortest::TempDir root("qor-recipe");
        const std::string home = root.file("home"), bin = root.file("bin");
        ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        const std::string program = bin + "/" + row.program;
        qortest::write_file(program, "#!/bin/sh\nexit " + std::to_string(row.status) + "\n");
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        std::string script = qortest::readme_block(QOR_README, row.script);
        ASSERT_NE(script.find(std::string(row.program) + " "), std::string::npos) << script;
        auto r = qortest::run_process({"sh", "-c", script}, home,
                                      {{"HOME", home}, {"PATH", bin + ":" + getenv("PATH")}}, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(access((home + "/backup/catalog.log").c_str(), F_OK) == 0, row.in_place);
    }
}

// The README's systemd units, for restic and for borg, as systemd reads
// them.
TEST(Recipe, UnitsAreVerifiedBySystemd)
{
    qortest::TempDir units("qor-units");
    qortest::TempDir runtime("qor-runtime");
    ASSERT_EQ(chmod(runtime.path().c_str(), 0700), 0);
    const std::string restic =
        qortest::readme_block(QOR_README, "# ~/.config/systemd/user/backup.service");
    const std::string timer =
        qortest::readme_block(QOR_README, "# ~/.config/systemd/user/backup.timer");
    // borg's own line, indented in the README.
    const std::string text = qortest::read_file(QOR_README);
    size_t at = text.find("\n    ExecStart=/usr/bin/borg ");
    ASSERT_NE(at, std::string::npos);
    const std::string borg_start = text.substr(at + 5, text.find('\n', at + 1) - at - 4);
    ASSERT_NE(restic, "");
    std::string borg = restic;
    auto replace_line = [&](const std::string& start, const std::string& line) {
        size_t at = borg.find(start);
        ASSERT_NE(at, std::string::npos) << start;
        borg.replace(at, borg.find('\n', at) + 1 - at, line);
    };
    replace_line("ExecStart=", borg_start);
    replace_line("SuccessExitStatus=", "SuccessExitStatus=1\n");
    replace_line("EnvironmentFile=", "EnvironmentFile=%h/.config/borg/env\n");
    for (const std::string& service : {restic, borg}) {
        qortest::write_file(units.file("backup.service"), service);
        qortest::write_file(units.file("backup.timer"), timer);
        auto r = qortest::run_process({"systemd-analyze", "--user", "verify", "--man=no",
                                       units.file("backup.timer"), units.file("backup.service")},
                                      "/", {{"XDG_RUNTIME_DIR", runtime.path()}}, "");
        EXPECT_EQ(r.status, 0) << service << r.err;
        EXPECT_EQ(r.err, "") << "a warning is a setting systemd ignores";
    }
}

}  // namespace
