// QOR.COM in DOSBox: whole runs compared with the expected screens of
// tests/screens, which the host build shows as well.
#include <gtest/gtest.h>
#include <stdio.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_run.h"

namespace {

using dosbox::FatEntry;
using dosbox::Screen;
using dosbox::Session;

// The batch lines that run QOR and note a non-zero exit status.
void run_qor(Session& s, const std::string& args)
{
    s.line("QOR " + args);
    s.line("IF ERRORLEVEL 1 SNAP ERRLEVEL.TXT");
    s.line("C:");
    s.line("SNAP FINAL.TXT");
}

// n changed files NAME01.TXT on in dir ("" for the root).
void changed(std::vector<FatEntry>& entries, const std::string& dir, const char* prefix, int n)
{
    for (int i = 1; i <= n; i++) {
        char name[16];
        snprintf(name, sizeof name, "%s%02d.TXT", prefix, i);
        entries.push_back({dir.empty() ? name : dir + "\\" + name, false, "+a", ""});
    }
}

// Each test is a session with QOR.COM and the helpers, the date set to
// Tuesday 24 August 1993, and every key wait dumped (SCR01.TXT on).
class DosBoxQor : public ::testing::Test {
  protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DOSBOX();
        for (const char* p : {"QOR.COM", "SNAP.COM", "KEYS.COM", "SETDATE.COM"})
            s.add_program(dosbox::program(p));
        s.line("SETDATE 1993 8 24");
        s.line("SNAP /R");
    }

    // At every key wait QOR.COM's DS, ES and SS are its own segment, as
    // its compiled code takes for granted: DOS, and every helper that stands
    // in for DOS, gives them back unchanged after each call.
    void TearDown() override
    {
        for (int n = 1; n < 100; n++) {
            char name[16];
            snprintf(name, sizeof name, "SCR%02d.TXT", n);
            if (!s.has_file(name))
                break;
            Screen dump = s.screen(name);
            EXPECT_TRUE(dump.es == dump.ds && dump.ss == dump.ds)
                << name << std::hex << ": DS " << dump.ds << " ES " << dump.es << " SS " << dump.ss;
        }
    }

    // Drive D: a floppy with two changed files in the root, R01.TXT and
    // R02.TXT.
    void two_changed_files_on_d()
    {
        std::vector<FatEntry> d;
        changed(d, "", "R", 2);
        s.add_floppy('D', d);
    }

    Session s;
};

#define EXPECT_SCREEN(session, dump, expected) \
    EXPECT_EQ(dosbox::compare_with_expected((session).screen(dump), expected), "")

TEST_F(DosBoxQor, UsageScreen)
{
    run_qor(s, "");
    ASSERT_TRUE(s.run()) << s.error();
    EXPECT_SCREEN(s, "FINAL.TXT", "usage.txt");
    Screen end = s.screen("FINAL.TXT");
    EXPECT_EQ(end.attr(16, 5), 0x0f) << "the usage line is in high intensity";
    EXPECT_EQ(end.attr(6, 6), 0x07);
    EXPECT_EQ(end.cursor_x, 58);
    EXPECT_EQ(end.cursor_y, 16);
    EXPECT_FALSE(s.has_file("SCR01.TXT")) << "the usage screen waits for no key";
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

TEST_F(DosBoxQor, OverdueOutcome)
{
    std::vector<FatEntry> d = {{"PCBACKUP", true, "", ""},
                               {"PCBACKUP\\PCBACKUP.LOG", false, "-a", "1993-08-15 21:00"},
                               {"DOCS", true, "", ""}};
    changed(d, "DOCS", "F", 3);
    changed(d, "", "R", 2);
    s.add_floppy('D', d);
    s.line("KEYS x y");
    run_qor(s, "d:\\pcbackup\\pcbackup.log Saturday 7 D");
    ASSERT_TRUE(s.run()) << s.error();
    // The message and its pause, then the list with the pause after it;
    // the last pause clears the screen.
    EXPECT_SCREEN(s, "SCR01.TXT", "overdue.txt");
    Screen pause = s.screen("SCR01.TXT");
    EXPECT_EQ(pause.attr(27, 24), 0x0f) << "the prompt is highlighted";
    EXPECT_EQ(pause.attr(26, 24), 0x07);
    EXPECT_EQ(pause.cursor_x, 52);
    EXPECT_SCREEN(s, "SCR02.TXT", "overdue-list.txt");
    EXPECT_FALSE(s.has_file("SCR03.TXT"));
    EXPECT_EQ(s.screen("FINAL.TXT").text(), std::string(25, '\n'));
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

// A catalog of 1 January 1980 seen on Thursday 9 May 2086: 38,845 days,
// past the 16 bits of DOS's integers, shown as they are.
TEST_F(DosBoxQor, CountPastSixteenBits)
{
    std::vector<FatEntry> d = {{"CAT.LOG", false, "-a", "1980-01-01 12:00"}};
    s.add_floppy('D', d);
    s.line("SETDATE 2086 5 9");
    s.line("IF ERRORLEVEL 1 SNAP NODATE.TXT");
    s.line("KEYS x y");
    run_qor(s, "d:\\cat.log Friday 7 D");
    ASSERT_TRUE(s.run()) << s.error();
    ASSERT_FALSE(s.has_file("NODATE.TXT")) << "DOS refused the date";
    Screen pause = s.screen("SCR01.TXT");
    EXPECT_EQ(pause.row_trimmed(2), " Today is Thursday, 5/9/2086");
    EXPECT_EQ(pause.row_trimmed(3), " Your Hard Disk was last backed up on 1/1/1980");
    EXPECT_EQ(pause.row_trimmed(5),
              " It has been 38845 days since the last backup.  Back up NOW!!!");
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

TEST_F(DosBoxQor, QuickCheckWithPageBreak)
{
    std::vector<FatEntry> d = {{"DOCS", true, "", ""}};
    changed(d, "DOCS", "F", 20);
    changed(d, "", "R", 5);
    s.add_floppy('D', d);
    s.line("KEYS x");
    run_qor(s, "/d");
    ASSERT_TRUE(s.run()) << s.error();
    // 21 entries below the header, the pause, then the 22nd alone at the
    // top of a cleared screen; no pause after the last entry.
    EXPECT_SCREEN(s, "SCR01.TXT", "quick-page1.txt");
    EXPECT_SCREEN(s, "FINAL.TXT", "quick-page2.txt");
    EXPECT_FALSE(s.has_file("SCR02.TXT"));
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

TEST_F(DosBoxQor, DriveThatDoesNotExist)
{
    two_changed_files_on_d();
    s.line("KEYS d");
    run_qor(s, "/Q");
    ASSERT_TRUE(s.run()) << s.error();
    // Q is no drive in DOSBox: the prompt, then the typed D is listed.
    EXPECT_SCREEN(s, "SCR01.TXT", "nodrive-prompt.txt");
    EXPECT_EQ(s.screen("SCR01.TXT").cursor_x, 30);
    EXPECT_SCREEN(s, "FINAL.TXT", "nodrive-list.txt");
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

// A drive that is not ready: a device error on the root change goes
// through QOR.COM's INT 24h routine to the program's handler, which makes
// the call fail; the drive check then asks for another letter (its first
// message without a line break), and the same drive passes the next time.
TEST_F(DosBoxQor, DeviceErrorFailsTheCall)
{
    s.add_program(dosbox::program("FAULT.COM"));
    two_changed_files_on_d();
    s.line("FAULT D 1A00");
    s.line("KEYS d");
    run_qor(s, "/D");
    ASSERT_TRUE(s.run()) << s.error();
    Screen prompt = s.screen("SCR01.TXT");
    EXPECT_EQ(prompt.row_trimmed(1), " You have requested the backup status of drive D");
    EXPECT_EQ(prompt.row_trimmed(2), " Drive D is not valid on this system");
    EXPECT_EQ(prompt.row_trimmed(3), " Enter a valid drive letter:");
    EXPECT_EQ(prompt.ica, 3u) << "DOS was answered fail";
    EXPECT_SCREEN(s, "FINAL.TXT", "nodrive-list.txt");
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

// An information word of 0: the handler reports the error and answers
// abort, and the run ends there, before any list.
TEST_F(DosBoxQor, DeviceErrorAbortEndsTheRun)
{
    s.add_program(dosbox::program("FAULT.COM"));
    two_changed_files_on_d();
    s.line("FAULT D 0000");
    s.line("CLS");
    run_qor(s, "/D");
    ASSERT_TRUE(s.run()) << s.error();
    Screen end = s.screen("FINAL.TXT");
    EXPECT_EQ(end.row_trimmed(2), " Device error on Drive A") << end.text();
    EXPECT_EQ(end.text().find("The following files"), std::string::npos);
    EXPECT_EQ(end.ica, 2u) << "DOS was answered abort";
    EXPECT_FALSE(s.has_file("SCR01.TXT")) << "no key was asked for";
}

// A device error met by the catalog search of the full check (find first),
// answered fail: the search fails, and the run takes the no-catalog
// outcome, never a catalog of some date; its follow-up clears the recorded
// error, so the drive passes its check and is listed, with no drive prompt.
TEST_F(DosBoxQor, DeviceErrorDuringTheCatalogSearch)
{
    s.add_program(dosbox::program("FAULT.COM"));
    std::vector<FatEntry> d = {{"PCBACKUP", true, "", ""},
                               {"PCBACKUP\\PCBACKUP.LOG", false, "-a", "1993-08-15 21:00"}};
    changed(d, "", "R", 2);
    s.add_floppy('D', d);
    s.line("FAULT D 1A00 4E");
    s.line("KEYS x");
    run_qor(s, "d:\\pcbackup\\pcbackup.log Saturday 7 D");
    ASSERT_TRUE(s.run()) << s.error();
    Screen pause = s.screen("SCR01.TXT");
    EXPECT_EQ(pause.row_trimmed(1), "No Current Back-Up Catalog Exists") << pause.text();
    EXPECT_EQ(pause.row_trimmed(2), "Hard Disk Should be Backed Up NOW!!!!!!!");
    EXPECT_EQ(pause.text().find("1980"), std::string::npos);
    EXPECT_EQ(pause.ica, 3u) << "DOS was answered fail";
    EXPECT_SCREEN(s, "FINAL.TXT", "nodrive-list.txt");
    EXPECT_FALSE(s.has_file("SCR02.TXT")) << "no drive prompt, no pause after the list";
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

// A device error met by the catalog lookup's change of directory, with the
// catalog in the root of its drive, answered fail: the change fails, the
// catalog is still found in the drive's current directory, its root, and
// its date read; the overdue follow-up then meets the recorded error,
// asks for a drive letter once, and lists the drive typed.
TEST_F(DosBoxQor, DeviceErrorDuringTheCatalogLookup)
{
    s.add_program(dosbox::program("FAULT.COM"));
    std::vector<FatEntry> d = {{"PCBACKUP.LOG", false, "-a", "1993-08-15 21:00"}};
    changed(d, "", "R", 2);
    s.add_floppy('D', d);
    s.line("FAULT D 1A00 3B");
    s.line("KEYS x d y");
    run_qor(s, "d:\\pcbackup.log Saturday 7 D");
    ASSERT_TRUE(s.run()) << s.error();
    Screen pause = s.screen("SCR01.TXT");
    EXPECT_EQ(pause.row_trimmed(3), " Your Hard Disk was last backed up on 8/15/1993")
        << pause.text();
    EXPECT_EQ(pause.row_trimmed(5), " It has been 9 days since the last backup.  Back up NOW!!!");
    EXPECT_EQ(pause.ica, 3u) << "DOS was answered fail";
    Screen prompt = s.screen("SCR02.TXT");
    EXPECT_EQ(prompt.row_trimmed(1), " You have requested the backup status of drive D")
        << prompt.text();
    EXPECT_EQ(prompt.row_trimmed(3), " Enter a valid drive letter:");
    // The header follows the typed letter and wraps at column 80.
    const char* list_rows[] = {
        " You have requested the backup status of drive D",
        " Drive D is not valid on this system",
        " Enter a valid drive letter: dThe following files have changed since the last ba",
        "ckup",
        "D:\\\\R01.TXT",
        "D:\\\\R02.TXT",
    };
    Screen list = s.screen("SCR03.TXT");
    for (int y = 1; y <= 6; y++)
        EXPECT_EQ(list.row_trimmed(y), list_rows[y - 1]) << "row " << y;
    EXPECT_FALSE(s.has_file("SCR04.TXT"));
    EXPECT_FALSE(s.has_file("ERRLEVEL.TXT")) << "exit status not 0";
}

// The lines of a listing: those that begin with the drive, in order.
std::vector<std::string> listed(const std::string& text, const std::string& drive)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(drive, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// The same FAT image as drive D of QOR.COM in DOSBox and of build/qor: both
// list the same files in the same order. The image holds what the walk
// and the lister must tell apart: nested directories, files without the
// archive bit, hidden and system files, a read-only one, a directory with
// the archive bit (not entered), a hidden directory (not found), a file
// without extension, and a deleted entry whose slot a later file takes.
TEST_F(DosBoxQor, CrossCheckWithTheHostBuild)
{
    std::string image = s.add_floppy('D', {
                                              {"DOCS", true, "", ""},
                                              {"DOCS\\LETTER.TXT", false, "+a", ""},
                                              {"DOCS\\OLD.TXT", false, "-a", ""},
                                              {"DOCS\\DEEP", true, "", ""},
                                              {"DOCS\\DEEP\\ER", true, "", ""},
                                              {"DOCS\\DEEP\\ER\\NOTE.TXT", false, "+a", ""},
                                              {"DOCS\\DEEP\\PLAN.TXT", false, "+a", ""},
                                              {"GONE.TXT", false, "+a", ""},
                                              {"ROOTA.TXT", false, "+a", ""},
                                              {"HIDDEN.TXT", false, "+a +h", ""},
                                              {"SYSTEM.TXT", false, "+a +s", ""},
                                              {"READONLY.TXT", false, "+a +r", ""},
                                              {"ARCHDIR", true, "+a", ""},
                                              {"ARCHDIR\\INSIDE.TXT", false, "+a", ""},
                                              {"HIDEDIR", true, "+h", ""},
                                              {"HIDEDIR\\SECRET.TXT", false, "+a", ""},
                                              {"NOEXT", false, "+a", ""},
                                              {"Z", true, "", ""},
                                              {"Z\\A.TXT", false, "+a", ""},
                                              {"Z\\B.TXT", false, "-a", ""},
                                              {"Z\\C.TXT", false, "+a", ""},
                                              {"GONE.TXT", false, "", "", true},
                                              {"LATE.TXT", false, "+a", ""},
                                          });
    run_qor(s, "/D");
    ASSERT_TRUE(s.run()) << s.error();

    int status = s.run_host({QOR_HOST_PATH, "/D"}, {"QOR_DRIVES=C=" + s.folder() + "/c;D=" + image},
                            "host.txt");
    ASSERT_EQ(status, 0) << s.read_file("../host.txt");

    std::vector<std::string> dos_list = listed(s.screen("FINAL.TXT").text(), "D:\\");
    std::vector<std::string> host_list = listed(s.read_file("../host.txt"), "D:\\");
    std::vector<std::string> expected = {
        "D:\\DOCS\\DEEP\\ER\\NOTE.TXT",
        "D:\\DOCS\\DEEP\\PLAN.TXT",
        "D:\\DOCS\\LETTER.TXT",
        "D:\\Z\\A.TXT",
        "D:\\Z\\C.TXT",
        "D:\\\\LATE.TXT",
        "D:\\\\ROOTA.TXT",
        "D:\\\\READONLY.TXT",
        "D:\\\\NOEXT",
    };
    EXPECT_EQ(dos_list, host_list);
    EXPECT_EQ(dos_list, expected);
}

}  // namespace
