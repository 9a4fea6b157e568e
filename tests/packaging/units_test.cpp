// The systemd user units and their notice script as `cmake --install`
// puts them in a prefix: systemd-analyze verifies the units (the script
// that the service names is there), and the script, run with the example
// settings and a drive map of the test's own, sends a notice exactly when
// a backup is due (with the number and size of the changed files) or its
// repository cannot be read, at most one a day; the example settings
// unedited are a failure that says to edit them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/fake_clock.h"
#include "support/scratch.h"
#include "support/tree.h"

namespace {

using qortest::read_file;
using qortest::sh_quote;

class Units : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // As a component, so that the install's list of files is one of its
        // own and the README's uninstall test beside this one keeps its list.
        auto r = qortest::run_process({"cmake", "--install", QOR_BUILD_DIR, "--component",
                                       "Unspecified", "--prefix", prefix.path()},
                                      "/", {}, "");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // notify-send that writes down what it would show (it reads
        // backslash escapes in its text, as printf's %b does), and answers
        // with the action named in ANSWER, if any (the user's click).
        qortest::write_file(bin.file("notify-send"),
                            "#!/bin/sh\nprintf '%b|' \"$@\" >> \"$NOTIFIED\"\n"
                            "[ -z \"$ANSWER\" ] || echo \"$ANSWER\"\n");
        ASSERT_EQ(chmod(bin.file("notify-send").c_str(), 0755), 0);
    }

    std::string units() const { return prefix.path() + "/lib/systemd/user/"; }

    // The notice script with the example settings of share/qor/check.env,
    // read as systemd reads them (single-quoted values as they stand),
    // and, unless `example`, a drive map of the test's tree; `settings`
    // are set after them. Its state directory is the test's, as the
    // service's StateDirectory gives it; `env` is added (a clock).
    qortest::ProcessResult notify(const std::string& settings,
                                  std::map<std::string, std::string> env = {}, bool example = false)
    {
        std::string ours = "; QOR_DRIVES=" + sh_quote("C=" + home.path()) +
                           "; QOR_SINCE=" + sh_quote(home.path("backup/catalog.log"));
        std::string script = "set -a; . " + sh_quote(prefix.file("share/qor/check.env")) +
                             (example ? "" : ours) + "; " + settings + "\nset +a; exec " +
                             sh_quote(prefix.file("libexec/qor/qor-check-notify"));
        env["PATH"] = bin.path() + ":/usr/bin:/bin";
        env["NOTIFIED"] = home.path("notified");
        env["STATE_DIRECTORY"] = state.path();
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
        return qortest::run_process({"sh", "-c", script}, "/", env, "");
    }

    // The notices sent so far, one a line.
    std::vector<std::string> notices() const
    {
        std::vector<std::string> out;
        std::string all = read_file(home.path("notified"));
        for (size_t at = 0; (at = all.find("--app-name=QOR|", at)) != std::string::npos; at++)
            out.push_back(all.substr(at, all.find("--app-name=QOR|", at + 1) - at));
        return out;
    }

    // The last notice sent, "" before the first.
    std::string last_notice() const
    {
        std::vector<std::string> sent = notices();
        return sent.empty() ? "" : sent.back();
    }

    qortest::TempDir prefix{"qor-units"};
    qortest::TempDir bin{"qor-bin"};
    qortest::TempDir state{"qor-state"};
    qortest::TempTree home;
};

TEST_F(Units, AreVerifiedBySystemd)
{
    qortest::TempDir runtime("qor-runtime");
    ASSERT_EQ(chmod(runtime.path().c_str(), 0700), 0);
    auto r = qortest::run_process({"systemd-analyze", "--user", "verify", "--man=no",
                                   units() + "qor-check.timer", units() + "qor-check.service"},
                                  "/", {{"XDG_RUNTIME_DIR", runtime.path()}}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "a warning is a setting systemd ignores";
    EXPECT_NE(read_file(units() + "qor-check.service")
                  .find("ExecStart=" + prefix.path() + "/libexec/qor/qor-check-notify\n"),
              std::string::npos)
        << "the service names the script where this install put it";
}

TEST_F(Units, NoticeOnlyWhenABackupIsDue)
{
    home.dir("backup");
    home.file("backup/catalog.log", 0x20);
    auto fine = notify("");
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(read_file(home.path("notified")), "") << "a backup made today is no notice";

    home.date("backup/catalog.log", 2001, 1, 1);
    home.file("Letters/To Anna.txt", "Dear Anna,\n");  // and the catalog's 14 bytes
    auto overdue = notify("");
    EXPECT_EQ(overdue.status, 0) << overdue.err;
    std::string notice = read_file(home.path("notified"));
    EXPECT_EQ(notice.rfind("--app-name=QOR|Time to back up|Backup overdue: "
                           "last backup 2001-01-01, ",
                           0),
              0u)
        << notice;
    EXPECT_NE(notice.find(" days ago (7 permitted)\n2 files changed since then, 25 B|"),
              std::string::npos)
        << notice;
}

// notify-send reads backslash escapes: the catalog's DOS path arrives as
// it was typed.
TEST_F(Units, NoticeShowsBackslashesAsTyped)
{
    auto r = notify("QOR_CATALOG='C:\\backup\\nothing.log'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(home.path("notified")),
              "--app-name=QOR|Time to back up|No backup catalog: nothing readable matches "
              "'C:\\backup\\nothing.log'\nNo file changed.|");
}

// The example settings copied and not edited name a home that is not
// there: the service fails and says what to do, and sends no notice.
TEST_F(Units, TheExampleUneditedIsAFailure)
{
    if (access("/home/me", F_OK) == 0)
        GTEST_SKIP() << "this machine has a /home/me";
    auto r = notify("", {}, true);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "qor-check: ~/.config/qor/check.env holds the example's /home/me: edit it (see "
              "qor(1))\n");
    EXPECT_EQ(read_file(home.path("notified")), "");
}

TEST_F(Units, ASettingThatIsWrongIsAFailureAndNoNotice)
{
    home.dir("backup");
    home.file("backup/catalog.log", 0x20);
    const struct {
        const char* settings;
        const char* err;
    } rows[] = {
        {"QOR_DAYS=", "QOR_CATALOG, QOR_DAY and QOR_DAYS must be set"},
        {"QOR_DAY=Fryday", "qor: --summary: Fryday names no weekday"},
        {"QOR_DAYS=7x", "qor: --summary: 7x is no number of days"},
        {"QOR_DRIVE=CD", "qor: --summary: CD is no drive letter"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        auto r = notify(row.settings);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        EXPECT_EQ(read_file(home.path("notified")), "");
    }
}

TEST_F(Units, AtMostOneNoticeADay)
{
    home.dir("backup");
    home.file("backup/catalog.log", 0x20);
    home.date("backup/catalog.log", 2001, 1, 1);
    for (const char* when : {"2027-01-05 09:00:00", "2027-01-05 18:00:00", "2027-01-06 09:00:00"}) {
        SCOPED_TRACE(when);
        auto r = notify("", qortest::clock_at(when));
        EXPECT_EQ(r.status, 0) << r.err;
    }
    auto sent = notices();
    ASSERT_EQ(sent.size(), 2u) << read_file(home.path("notified"));
    EXPECT_NE(sent[0].find("9500 days ago"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("9501 days ago"), std::string::npos) << sent[1];
}

TEST_F(Units, ARepositoryThatCannotBeReadIsNoTimeToBackUp)
{
    qortest::write_file(bin.file("restic"),
                        "#!/bin/sh\necho 'Fatal: unable to open config file: stat "
                        "/media/usb/restic/config: no such file or directory' >&2\nexit 1\n");
    ASSERT_EQ(chmod(bin.file("restic").c_str(), 0755), 0);
    auto r = notify("QOR_CATALOG=restic:");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(home.path("notified")),
              "--app-name=QOR|The backup repository cannot be read|Backup repository cannot be "
              "read: restic: Fatal: unable to open config file: stat /media/usb/restic/config: no "
              "such file or directory\nNo file changed.|");
}

TEST_F(Units, BackUpNowRunsTheBackupCommand)
{
    home.dir("backup");
    home.file("backup/catalog.log", 0x20);
    home.date("backup/catalog.log", 2001, 1, 1);
    // The backup command: writes down its arguments.
    qortest::write_file(bin.file("backup"),
                        "#!/bin/sh\nprintf '%s|' \"$@\" > \"$HOME/backed-up\"\n");
    ASSERT_EQ(chmod(bin.file("backup").c_str(), 0755), 0);
    const std::string command = "QOR_BACKUP_COMMAND=" + sh_quote(bin.file("backup") + " --all *");
    const struct {
        const char* name;
        const char* answer;
        const char* day;
        const char* backed_up;
    } rows[] = {
        {"Back up now: the command, its words as they stand", "now", "2027-01-05 09:00:00",
         "--all|*|"},
        {"Later: nothing runs", "later", "2027-01-06 09:00:00", ""},
        {"the notice closed: nothing runs", "", "2027-01-07 09:00:00", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        remove(home.path("backed-up").c_str());
        std::map<std::string, std::string> env = qortest::clock_at(row.day);
        env["ANSWER"] = row.answer;
        env["HOME"] = home.path();
        auto r = notify(command, env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(home.path("backed-up")), row.backed_up);
        EXPECT_EQ(last_notice().rfind("--app-name=QOR|--action=now=Back up now|"
                                      "--action=later=Later|Time to back up|Backup overdue: ",
                                      0),
                  0u)
            << last_notice();
    }
    EXPECT_EQ(notices().size(), 3u) << "Later asks again at the next day's run";

    auto without = notify("", qortest::clock_at("2027-01-08 09:00:00"));
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(last_notice().rfind("--app-name=QOR|Time to back up|", 0), 0u)
        << "no command, no actions: " << last_notice();
}

}  // namespace
