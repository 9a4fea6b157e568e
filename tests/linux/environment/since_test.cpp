// QOR_SINCE: on a host directory, a file is changed exactly when its
// status-change time is later than the stamp's modification time, whatever
// attribute it stores; only a stored hidden or system bit hides (the
// screens' view); typed long and dot names reach
// their entries. Real trees, real times, real mv and cp -p.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../dos_services/tree_search.h"
#include "platform/linux/report/quote.h"
#include "seams/dos_seams.h"
#include "support/ctime.h"
#include "support/scratch.h"

namespace {

using qortest::ctime_of;
using qortest::later;

void shell(const std::string& command)
{
    ASSERT_EQ(system(command.c_str()), 0) << command;
}

// The latest status-change time of these entries of the tree.
struct timespec latest_ctime(const TempTree& tree, const std::vector<std::string>& rels)
{
    struct timespec latest {};
    for (const std::string& rel : rels) {
        struct timespec c = ctime_of(tree.path(rel));
        if (later(c, latest)) {
            latest = c;
        }
    }
    return latest;
}

std::string drive_map(const TempTree& tree)
{
    return "C=" + tree.root();
}

TEST(Since, ArchiveBitFollowsTheStatusChangeTime)
{
    TempTree tree;
    qortest::TempDir outside("qor-since");  // the stamp and the probe, off the drive
    // Before the backup.
    for (const char* f : {"old.txt", "appended.txt", "movefrom.txt", "cpsrc.txt", "backdate.txt",
                          "readonly.txt", ".profile", "storedy.txt", "hiddenold.txt"}) {
        tree.file(f, "x");
    }
    tree.dir("sub");
    tree.file("sub/deep.txt");
    tree.dir(".config");
    tree.file(".config/app.ini");
    tree.dir(".cache");  // marked hidden, as the README shows, to keep it out of the list
    tree.dosattrib(".cache", "0x12");
    tree.chmod("readonly.txt", 0444);
    tree.dosattrib("storedy.txt", "0x20");
    tree.dosattrib("hiddenold.txt", "0x22");
    std::string stamp = outside.file("stamp");
    ASSERT_TRUE(qortest::stamp_at(
        stamp, latest_ctime(tree, {"old.txt", "appended.txt", "movefrom.txt", "cpsrc.txt",
                                   "backdate.txt", "readonly.txt", ".profile", "storedy.txt",
                                   "hiddenold.txt", "sub/deep.txt", ".config/app.ini"})));
    ASSERT_TRUE(qortest::pass_clock(outside.file("probe"), ctime_of(stamp)));

    // After it: an append, a real mv and cp -p, a touch back into the past,
    // new files, and a stored attribute that says "backed up".
    FILE* f = fopen(tree.path("appended.txt").c_str(), "a");
    ASSERT_NE(f, nullptr);
    fputs("more", f);
    fclose(f);
    shell("mv " + qortest::sh_quote(tree.path("movefrom.txt")) + " " +
          qortest::sh_quote(tree.path("moved.txt")));
    shell("cp -p " + qortest::sh_quote(tree.path("cpsrc.txt")) + " " +
          qortest::sh_quote(tree.path("copied.txt")));
    shell("touch -d '2001-01-01 12:00' " + qortest::sh_quote(tree.path("backdate.txt")));
    tree.file("new.txt");
    tree.file("newro.txt");
    tree.chmod("newro.txt", 0444);
    tree.file(".bashrc");
    tree.file(".config/new.ini");
    tree.file("storedn.txt");
    tree.dosattrib("storedn.txt", "0x0");
    tree.file("samba-hs.txt");  // edited on the share after the backup
    tree.dosattrib("samba-hs.txt", "0x6");

    dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str(), stamp.c_str());
    EXPECT_EQ(find_all("*.*", 0x16, true),
              (std::vector<std::string>{
                  "BASHRC~1 20",      // a new dot file: listed, not hidden
                  "CACHE~1 12",       // a stored hidden bit still hides
                  "CONFIG~1 10",      // a dot directory: walked
                  "PROFIL~1 00",      // an old dot file
                  "APPENDED.TXT 20",  // appended in place
                  "BACKDATE.TXT 20",  // touched back to 2001: its status still changed
                  "COPIED.TXT 20",    // cp -p keeps the old modification time
                  "CPSRC.TXT 00",     // reading it for the copy changes nothing
                  "HIDDEN~1.TXT 02",  // stored hidden and archive, not changed since
                  "MOVED.TXT 20",     // a rename
                  "NEW.TXT 20",
                  "NEWRO.TXT 21",
                  "OLD.TXT 00",
                  "READONLY.TXT 01",  // read-only keeps its rule
                  "SAMBA-HS.TXT 26",  // stored hidden and system: changed, still hidden
                  "STOREDN.TXT 20",   // a stored clear archive bit: the times still decide
                  "STOREDY.TXT 00",   // a stored archive bit: as well
                  "SUB 10",
              }));
    EXPECT_EQ(
        find_all("*.*", 0),
        (std::vector<std::string>{"BASHRC~1", "PROFIL~1", "APPENDED.TXT", "BACKDATE.TXT",
                                  "COPIED.TXT", "CPSRC.TXT", "MOVED.TXT", "NEW.TXT", "NEWRO.TXT",
                                  "OLD.TXT", "READONLY.TXT", "STOREDN.TXT", "STOREDY.TXT"}))
        << "dot files are found by a plain search, stored hidden and system ones not";
    std::vector<std::string> walked;
    for (const std::string& e : find_all("*.*", 0x10, true)) {
        if (e.substr(e.size() - 2) == "10") {
            walked.push_back(e);
        }
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"CONFIG~1 10", "SUB 10"}))
        << "the directories that the walk's search offers";
    EXPECT_EQ(find_all("CONFIG~1\\*.*", 0, true),
              (std::vector<std::string>{"APP.INI 00", "NEW.INI 20"}));
    EXPECT_EQ(find_all("SUB\\*.*", 0, true), (std::vector<std::string>{"DEEP.TXT 00"}));

    // Unset, the same tree shows the archive default: everything changed, dot
    // names hidden.
    dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("*.*", 0x16, true)[0], "BASHRC~1 22");
    EXPECT_EQ(find_all("OLD.TXT", 0, true), std::vector<std::string>{"OLD.TXT 20"});
    EXPECT_EQ(find_all("CONFIG~1", 0x10).size(), 0u);
    dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str(), "");
    EXPECT_EQ(find_all("OLD.TXT", 0, true), std::vector<std::string>{"OLD.TXT 20"})
        << "an empty QOR_SINCE is unset";
}

TEST(Since, MissingStampMeansEverythingChanged)
{
    TempTree tree;
    tree.file("old.txt");
    tree.file(".hidden");
    tree.dir(".git");
    tree.file("stored.txt");
    tree.dosattrib("stored.txt", "0x0");
    tree.file("readonly.txt");
    tree.chmod("readonly.txt", 0444);
    std::string stamp = tree.path("backup/never.log");  // neither it nor its directory exists
    dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str(), stamp.c_str());
    EXPECT_EQ(find_all("*.*", 0x16, true),
              (std::vector<std::string>{"GIT~1 10", "HIDDEN~1 20", "OLD.TXT 20", "READONLY.TXT 21",
                                        "STORED.TXT 20"}));
}

TEST(Since, BadValueEndsTheRunWithStatusTwo)
{
    TempTree tree;
    tree.dir("backup");
    tree.file("file");
    tree.link("loop", "loop");
    struct BadSince {
        const char* what;
        std::string since;
        std::string message;
    };
    // Paths are quoted as ls quotes names (quote_test.cpp has the forms).
    auto quoted = [](const std::string& path) { return dos::host::quote_name(path); };
    const BadSince cases[] = {
        {"Relative path", "backup/catalog.log",
         "qor: QOR_SINCE: backup/catalog.log is a relative path; give an absolute one\n"},
        {"A space is quoted", "my backup/catalog.log",
         "qor: QOR_SINCE: 'my backup/catalog.log' is a relative path; give an absolute one\n"},
        {"Control bytes are shown escaped", "x\x1b[2J",
         "qor: QOR_SINCE: 'x'$'\\033''[2J' is a relative path; give an absolute one\n"},
        {"Directory", tree.path("backup"),
         "qor: QOR_SINCE: " + quoted(tree.path("backup")) +
             " is a directory; name the file that a backup touches\n"},
        {"A stamp behind a file", tree.path("file/stamp"),
         "qor: QOR_SINCE: " + quoted(tree.path("file/stamp")) +
             " cannot be read: Not a directory\n"},
        {"A loop of links", tree.path("loop"),
         "qor: QOR_SINCE: " + quoted(tree.path("loop")) +
             " cannot be read: Too many levels of symbolic links\n"},
        {"Directory with a trailing slash", tree.path("backup") + "/",
         "qor: QOR_SINCE: " + quoted(tree.path("backup") + "/") +
             " is a directory; name the file that a backup touches\n"},
    };
    for (const BadSince& c : cases) {
        testing::internal::CaptureStderr();
        int status = -1;
        try {
            dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str(), c.since.c_str());
        } catch (const dos::testing::Exited& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 2) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
    }
}

TEST(Since, TypedLongAndDotNamesReachTheirEntries)
{
    TempTree tree;
    tree.dir("My Backups");
    tree.file("My Backups/.stamp");
    tree.file("My Backups/stamp");  // takes STAMP, so .stamp is STAMP~1
    tree.file("My Backups/catalog of files.log");
    tree.file("LONGFILE.TXT");
    tree.file("longfilename.txt");
    std::string stamp = tree.path("My Backups/.stamp");
    dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str(), stamp.c_str());

    EXPECT_EQ(find_all("C:\\My Backups\\.stamp", 0), std::vector<std::string>{"STAMP~1"});
    EXPECT_EQ(find_all("my backups\\.STAMP", 0), std::vector<std::string>{"STAMP~1"})
        << "case aside, as DOS names";
    EXPECT_EQ(find_all("\\My Backups\\catalog of files.log", 0),
              std::vector<std::string>{"CATALO~1.LOG"});
    EXPECT_EQ(find_all("My Backups\\*.*", 0).size(), 3u) << "wildcards match short names";
    EXPECT_EQ(find_all("longfilename.txt", 0), std::vector<std::string>{"LONGFI~1.TXT"})
        << "the host name wins over the cut name";
    EXPECT_EQ(find_all("longfilezzz.txt", 0), std::vector<std::string>{"LONGFILE.TXT"})
        << "a long name that no host name is stays cut, as DOS cuts it";

    EXPECT_EQ(dos::chdir("C:\\My Backups"), 0);
    char dir[80];
    ASSERT_EQ(dos::getcurdir(0, dir), 0);
    EXPECT_STREQ(dir, "MYBACK~1") << "the screens still show 8.3 names";
    EXPECT_GE(dos::open(".stamp", dos::O_READ_ONLY), 5);
    EXPECT_NE(dos::fopen("Catalog Of Files.LOG", "r"), nullptr);
    EXPECT_EQ(dos::open("catalog of", dos::O_READ_ONLY), -1) << "a part of a name is no name";
    EXPECT_EQ(dos::chdir(".stamp"), -1) << "a file is no directory";

    // Unset, typed names are read only as DOS reads them.
    dos::testing::reset(drive_map(tree).c_str(), tree.root().c_str());
    EXPECT_EQ(dos::chdir("My Backups"), -1);
    EXPECT_EQ(find_all("MYBACK~1\\.stamp", 0x06).size(), 0u);
    EXPECT_EQ(find_all("longfilename.txt", 0), std::vector<std::string>{"LONGFILE.TXT"});
}

}  // namespace
