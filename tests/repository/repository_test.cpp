// The last backup read from a real restic and a real borg repository,
// made here with a password file and backups at times the test sets
// (restic's backup --time, borg's create --timestamp): --check's outcome
// and day count, --list and the screens judged by the backup's start, the
// drive's root choosing among restic's snapshots, and every way that a
// repository cannot be read. What QOR starts is read from /proc: its
// command line holds no password, its environment is the user's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/ctime.h"
#include "support/readme.h"
#include "support/scratch.h"

namespace {

using qortest::lines_of;
using qortest::read_file;
using qortest::sh_quote;
using qortest::write_file;

const char kPassword[] = "correct horse battery staple";

std::string formatted(time_t t, const char* format, bool utc)
{
    struct tm tm {};
    if (utc)
        gmtime_r(&t, &tm);
    else
        localtime_r(&t, &tm);
    char buf[64];
    strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Noon, local time, `days` days before today.
time_t noon_days_ago(int days)
{
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    tm.tm_mday -= days;
    tm.tm_hour = 12;
    tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return mktime(&tm);
}

std::string iso_day(time_t t)
{
    return formatted(t, "%Y-%m-%d", false);
}

// A weekday that today is not, so that no check gives the scheduled day.
std::string not_today()
{
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    return kNames[(tm.tm_wday + 1) % 7];
}

std::string readme(const std::string& first_line)
{
    return qortest::readme_block(QOR_README, first_line);
}

class Repository : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Local time far from UTC: borg writes its times in local time.
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        for (const std::string& d : {drive, other, bin})
            ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
        write_file(root.file("password"), kPassword);
    }

    // The user's environment: the repositories and their password as each
    // program's manual says, and every cache inside the test's folder.
    std::map<std::string, std::string> env() const
    {
        return {{"HOME", root.path()},
                {"XDG_CACHE_HOME", root.file("cache")},
                {"RESTIC_CACHE_DIR", root.file("restic-cache")},
                {"BORG_BASE_DIR", root.file("borg-base")},
                {"RESTIC_REPOSITORY", root.file("restic-repo")},
                {"RESTIC_PASSWORD_FILE", root.file("password")},
                {"BORG_REPO", root.file("borg-repo")},
                {"BORG_PASSCOMMAND", "cat " + root.file("password")},
                {"TZ", "Asia/Tokyo"},
                {"PATH", bin + ":/usr/bin:/bin"},
                {"QOR_DRIVES", "C=" + drive},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    }

    void sh(const std::string& command) const
    {
        auto r = qortest::run_process({"sh", "-c", command}, root.path(), env(), "");
        ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
    }

    void restic_backup(const std::string& path, time_t start) const
    {
        sh("restic backup -q --time " + sh_quote(formatted(start, "%Y-%m-%d %H:%M:%S", false)) +
           " " + sh_quote(path));
    }

    void borg_create(const std::string& name, const std::string& path, time_t start) const
    {
        sh("borg create --timestamp " + sh_quote(formatted(start, "%Y-%m-%dT%H:%M:%S", true)) +
           " ::" + name + " " + sh_quote(path));
    }

    void init_repositories() const
    {
        sh("restic init -q");
        sh("borg init -e repokey");
    }

    // The program with these arguments, in the drive's root, with env()
    // and `extra` over it, under a timeout.
    qortest::ProcessResult qor(const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& extra = {},
                               const std::string& keys = "") const
    {
        std::vector<std::string> argv = {"/usr/bin/timeout", "60", QOR_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::map<std::string, std::string> e = env();
        for (const auto& [k, v] : extra)
            e[k] = v;
        return qortest::run_process(argv, drive, e, keys);
    }

    // A stand-in for `program` in bin, ahead of the real one.
    void stand_in(const std::string& program, const std::string& body) const
    {
        std::string path = bin + "/" + program;
        write_file(path, "#!/bin/sh\n" + body);
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }

    qortest::TempDir root{"qor-repository"};
    std::string drive = root.file("drive");
    std::string other = root.file("other");
    std::string bin = root.file("bin");
};

// Done when: --check tells the newest backup's age, by the day count the
// screens use, whatever order the backups were made in; an empty
// repository is no backup.
TEST_F(Repository, CheckTellsTheNewestBackupsAge)
{
    init_repositories();
    const std::string day = not_today();
    const std::string today = iso_day(time(nullptr));
    const struct {
        const char* catalog;
        const char* none;
    } programs[] = {
        {"restic:", "no snapshot in restic's repository holds "},
        {"borg:", "borg's repository holds no archive"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.catalog);
        auto empty = qor({"--check", p.catalog, day, "7"});
        EXPECT_EQ(empty.status, 12) << empty.err;
        EXPECT_EQ(empty.out.rfind(std::string("no backup catalog: ") + p.none, 0), 0u) << empty.out;
    }

    const struct {
        const char* name;
        int days_ago;  // of the backup made now
        int status;    // of --check after it
        int newest;    // days since the newest backup made so far
    } steps[] = {
        {"one backup, past the days permitted", 9, 10, 9},
        {"a newer one: fine", 3, 0, 3},
        {"an older one made last changes nothing", 20, 0, 3},
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        time_t start = noon_days_ago(step.days_ago);
        restic_backup(drive, start);
        borg_create("b" + std::to_string(n++), drive, start);
        std::string line = std::string(step.status == 10 ? "backup overdue" : "backup up to date") +
                           ": last backup " + iso_day(noon_days_ago(step.newest)) + ", today " +
                           today + " (" + std::to_string(step.newest) + " days, 7 permitted)\n";
        for (const char* catalog : {"restic:", "borg:"}) {
            SCOPED_TRACE(catalog);
            auto r = qor({"--check", catalog, day, "7", "C"});
            EXPECT_EQ(r.status, step.status) << r.err;
            EXPECT_EQ(r.out, line);
            EXPECT_EQ(r.err, "");
        }
    }
}

// Done when: QOR_SINCE=restic: (or borg:) judges the files by the start
// of the newest backup that holds the drive's root, as a stamp of that
// moment would, in --list and on the screens, whose catalog restic: is:
// a newer snapshot of another folder, or of a folder below the root, is
// not the drive's; borg's archives are narrowed by QOR_BORG_ARCHIVES.
TEST_F(Repository, FilesAreJudgedByTheBackupsStart)
{
    init_repositories();
    write_file(drive + "/old.txt", "old\n");
    ASSERT_EQ(mkdir((drive + "/docs").c_str(), 0755), 0);
    write_file(drive + "/docs/old.txt", "old\n");
    // The backup starts at the next whole second (restic and borg take
    // whole seconds), and the day's work comes after it.
    time_t start = qortest::ctime_of(drive + "/docs/old.txt").tv_sec + 1;
    ASSERT_TRUE(qortest::pass_clock(root.file("probe"), {start, 0}));
    write_file(drive + "/new.txt", "new\n");
    write_file(drive + "/docs/new.txt", "new\n");

    restic_backup(drive, start - 86400);
    restic_backup(drive, start);
    restic_backup(other, start + 3600);
    restic_backup(drive + "/docs", start + 7200);
    borg_create("drive-1", drive, start);
    borg_create("other-1", other, start + 3600);

    const std::vector<std::string> changed = {drive + "/docs/new.txt", drive + "/new.txt"};
    const struct {
        const char* since;
        std::map<std::string, std::string> env;
    } rows[] = {
        {"restic:", {}},
        {"borg:", {{"QOR_BORG_ARCHIVES", "drive-*"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.since);
        std::map<std::string, std::string> env = row.env;
        env["QOR_SINCE"] = row.since;
        auto list = qor({"--list", "C"}, env);
        EXPECT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(lines_of(list.out), changed);

        auto screens = qor({row.since, not_today(), "7", "C"}, env, std::string(8, '\n'));
        EXPECT_EQ(screens.status, 0) << screens.err;
        EXPECT_NE(screens.out.find(" Your Hard Disk was last backed up on " +
                                   formatted(start, "%-m/%-d/%Y", false) + "\n"),
                  std::string::npos)
            << screens.out;
        std::vector<std::string> listed;
        for (const std::string& line : lines_of(screens.out))
            if (line.rfind("C:\\", 0) == 0)
                listed.push_back(line);
        EXPECT_EQ(listed, (std::vector<std::string>{"C:\\DOCS\\NEW.TXT", "C:\\\\NEW.TXT"}));
    }

    auto newest = qor({"--list", "C"}, {{"QOR_SINCE", "borg:"}});
    EXPECT_EQ(newest.out, "") << "without the glob, borg's newest archive (other-1) is the last";
}

// Done when: a repository that cannot be read is no outcome: --check says
// why in one line with the program's own words and ends with 13, --list
// ends with 13 and the cause on standard error, and the screens show the
// no-catalog outcome and name the cause after the last screen.
TEST_F(Repository, ARepositoryThatCannotBeReadIsAStatusOfItsOwn)
{
    init_repositories();
    write_file(drive + "/a.txt", "a\n");
    write_file(root.file("wrong"), "not the password");
    const struct {
        const char* name;
        const char* program;
        std::map<std::string, std::string> env;
        std::string cause;  // the line begins so: the rest is the program's own
    } rows[] = {
        {"restic: no repository there",
         "restic:",
         {{"RESTIC_REPOSITORY", root.file("unplugged")}},
         "restic: Fatal: unable to open config file"},
        {"restic: a wrong password",
         "restic:",
         {{"RESTIC_PASSWORD_FILE", root.file("wrong")}},
         "restic: Fatal: wrong password"},
        {"borg: no repository there",
         "borg:",
         {{"BORG_REPO", root.file("unplugged")}},
         "borg: Repository " + root.file("unplugged") + " does not exist."},
        {"borg: a wrong password",
         "borg:",
         {{"BORG_PASSCOMMAND", "echo wrong"}},
         "borg: passphrase supplied in BORG_PASSPHRASE, by BORG_PASSCOMMAND or via "
         "BORG_PASSPHRASE_FD is incorrect."},
        {"restic not installed",
         "restic:",
         {{"PATH", bin}},
         "restic is not installed (no restic in PATH)"},
        {"borg never answers",
         "borg:",
         {{"QOR_TIMEOUT", "1"}},
         "borg gave no answer within 1 second (QOR_TIMEOUT)"},
        {"a message that would clear the screen, quoted",
         "restic:",
         {},
         "restic: Fatal: \\033[2Jcleared"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<std::string, std::string> env = row.env;
        if (std::string(row.name) == "borg never answers")
            stand_in("borg", "echo $$ >> \"$HOME/hung\"\nexec sleep 60\n");
        if (std::string(row.name).rfind("a message", 0) == 0)
            stand_in("restic", "printf 'Fatal: \\033[2Jcleared\\n' >&2\nexit 1\n");
        const std::string cause = "the backup repository cannot be read: " + row.cause;

        auto check = qor({"--check", row.program, "Sa", "7"}, env);
        EXPECT_EQ(check.status, 13) << check.err;
        EXPECT_EQ(check.out.rfind("backup repository cannot be read: " + row.cause, 0), 0u)
            << check.out;
        EXPECT_EQ(lines_of(check.out).size(), 1u) << check.out;
        EXPECT_EQ(check.err, "");

        env["QOR_SINCE"] = row.program;
        auto list = qor({"--list", "C"}, env);
        EXPECT_EQ(list.status, 13);
        EXPECT_EQ(list.out, "");
        EXPECT_EQ(list.err.rfind("qor: " + cause, 0), 0u) << list.err;
        EXPECT_EQ(lines_of(list.err).size(), 1u) << list.err;

        auto screens = qor({row.program, "Sa", "7", "C"}, env, std::string(8, '\n'));
        EXPECT_EQ(screens.status, 0) << screens.err;
        EXPECT_EQ(screens.out.rfind("No Current Back-Up Catalog Exists\n"
                                    "Hard Disk Should be Backed Up NOW!!!!!!!\n",
                                    0),
                  0u)
            << screens.out;
        EXPECT_NE(screens.out.find("C:\\\\A.TXT"), std::string::npos)
            << "not knowing the last backup, every file counts as changed";
        EXPECT_EQ(screens.err, list.err) << "told once, after the last screen";
        EXPECT_EQ(check.out.find(kPassword), std::string::npos);
    }
    std::vector<std::string> hung = lines_of(read_file(root.file("hung")));
    EXPECT_EQ(hung.size(), 3u) << "asked by --check, --list and the screens";
    for (const std::string& pid : hung)
        EXPECT_NE(access(("/proc/" + pid).c_str(), F_OK), 0)
            << "the program that never answered is ended";
}

// Done when: QOR starts the program directly, once a run, with the
// user's environment as it stands, its standard input on /dev/null and in
// a session of its own (no terminal to ask for a password on), and with
// no password on its command line.
TEST_F(Repository, WhatQorStartsHoldsNoPassword)
{
    init_repositories();
    restic_backup(drive, noon_days_ago(1));
    borg_create("b", drive, noon_days_ago(1));
    const std::string seen = root.file("seen");
    ASSERT_EQ(mkdir(seen.c_str(), 0755), 0);
    for (const char* program : {"restic", "borg"}) {
        stand_in(program, std::string("d=$HOME/seen/") + program +
                              "\nmkdir -p \"$d\"\ncat /proc/$$/cmdline >> \"$d/cmdline\"\n"
                              "cat /proc/$$/environ > \"$d/environ\"\ncat /proc/$$/stat > "
                              "\"$d/stat\"\nreadlink /proc/$$/fd/0 > \"$d/stdin\"\n"
                              "exec /usr/bin/" +
                              program + " \"$@\"\n");
    }
    const std::map<std::string, std::string> mark = {{"QOR_TEST_MARK", "the user's own"}};
    for (const char* program : {"restic", "borg"}) {
        SCOPED_TRACE(program);
        std::map<std::string, std::string> env = mark;
        env["QOR_SINCE"] = std::string(program) + ":";
        auto r =
            qor({std::string(program) + ":", not_today(), "7", "C"}, env, std::string(8, '\n'));
        EXPECT_EQ(r.status, 0) << r.err;

        const std::string dir = seen + "/" + program;
        std::string cmdline = read_file(dir + "/cmdline");
        std::vector<std::string> argv = {"/bin/sh", bin + "/" + program};
        if (std::string(program) == "restic")
            argv.insert(argv.end(), {"snapshots", "--json", "--no-lock"});
        else
            argv.insert(argv.end(), {"list", "--json", "--last", "1", "--bypass-lock"});
        std::string expected;
        for (const std::string& word : argv)
            expected += word + '\0';
        EXPECT_EQ(cmdline, expected) << "run once, directly, by its argv";
        EXPECT_EQ(cmdline.find(kPassword), std::string::npos);

        std::string environ = read_file(dir + "/environ");
        for (const std::string& var :
             {std::string("QOR_TEST_MARK=the user's own"),
              "RESTIC_PASSWORD_FILE=" + root.file("password"),
              "BORG_PASSCOMMAND=cat " + root.file("password"), "HOME=" + root.path()})
            EXPECT_NE(environ.find('\0' + var + '\0'), std::string::npos) << var;
        EXPECT_EQ(environ.find(kPassword), std::string::npos);

        EXPECT_EQ(read_file(dir + "/stdin"), "/dev/null\n");
        // /proc/PID/stat: "PID (comm) state ppid pgrp session ...".
        std::string stat = read_file(dir + "/stat");
        std::string pid = stat.substr(0, stat.find(' '));
        std::vector<std::string> fields;
        size_t at = stat.rfind(')') + 2;
        for (int i = 0; i < 4; i++) {
            size_t end = stat.find(' ', at);
            fields.push_back(stat.substr(at, end - at));
            at = end + 1;
        }
        EXPECT_EQ(fields[3], pid) << "a session of its own: " << stat;
    }
}

// Done when: the settings of a repository's check that are wrong are a
// message and exit status 2, before any program runs: a drive only after
// a repository's name, a QOR_TIMEOUT that is no number of seconds.
TEST_F(Repository, WrongSettingsAreStatusTwo)
{
    stand_in("restic", "echo ran >> \"$HOME/ran\"\nexit 1\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* timeout;
        const char* err;
    } rows[] = {
        {"a drive after a catalog's path",
         {"--check", "C:\\CAT.LOG", "Sa", "7", "C"},
         "",
         "qor: --check takes <catalog name> <day> <#> (and a drive after restic: or borg:)"},
        {"a drive that is no letter",
         {"--check", "restic:", "Sa", "7", "CD"},
         "",
         "qor: --check: CD is no drive letter"},
        {"too many arguments",
         {"--check", "restic:", "Sa", "7", "C", "D"},
         "",
         "qor: --check takes <catalog name> <day> <#> (and a drive after restic: or borg:)"},
        {"no timeout",
         {"--check", "restic:", "Sa", "7"},
         "0",
         "qor: QOR_TIMEOUT: 0 is no number of seconds from 1 to 86400"},
        {"a timeout with a unit",
         {"--list", "C"},
         "30s",
         "qor: QOR_TIMEOUT: 30s is no number of seconds from 1 to 86400"},
        {"a timeout past a day",
         {"--check", "restic:", "Sa", "7"},
         "86401",
         "qor: QOR_TIMEOUT: 86401 is no number of seconds from 1 to 86400"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = qor(row.args, {{"QOR_TIMEOUT", row.timeout}, {"QOR_SINCE", "restic:"}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(row.err, 0), 0u) << r.err;
    }
    EXPECT_EQ(read_file(root.file("ran")), "") << "no program runs on a wrong setting";
}

// Done when: the README's recipe without a stamp works as written: the
// backup script is restic's backup alone, and the login's check asks the
// repository, which tells it that only what changed since is changed.
TEST_F(Repository, TheReadmesRecipeNeedsNoStamp)
{
    sh("restic init -q");
    write_file(drive + "/kept.txt", "saved\n");
    ASSERT_EQ(mkdir((drive + "/.config").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((drive + "/.config/restic").c_str(), 0755), 0);
    write_file(drive + "/.config/restic/excludes", "node_modules\n");
    // The home is the drive; qor is found in PATH, as installed.
    std::map<std::string, std::string> e = env();
    e["HOME"] = drive;
    std::string qor = QOR_BINARY;
    e["PATH"] = qor.substr(0, qor.rfind('/')) + ":/usr/bin:/bin";

    auto backup = qortest::run_process(
        {"sh", "-c", readme("# your backup script, without a stamp")}, drive, e, "");
    ASSERT_EQ(backup.status, 0) << backup.err;
    write_file(drive + "/edited.txt", "after the backup\n");

    // The login's lines without the test for a terminal: the summary,
    // with the one file edited since the backup.
    std::vector<std::string> login = lines_of(readme("# ~/.profile, with restic"));
    ASSERT_GE(login.size(), 4u);
    std::string command;
    for (size_t i = 2; i + 1 < login.size(); i++)
        command += login[i] + "\n";
    auto run = qortest::run_process({"sh", "-c", command}, drive, e, "");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0].rfind("Backup up to date: last backup ", 0), 0u) << run.out;
    EXPECT_EQ(lines[1], "1 file changed since then, 17 B") << run.out;
    EXPECT_EQ(lines[2], "  1    17 B  (top folder)") << run.out;
}

}  // namespace
