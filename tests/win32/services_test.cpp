// The Windows build's DOS services called directly by T_DOS.EXE under
// Wine: searches by short names with DOS's attribute rule, searches that
// go on independently, drives and directories as DOS keeps them, files
// opened for reading only, and the device-error hook's answers on a drive
// that is not ready.
#include <gtest/gtest.h>
#include <stdio.h>

#include <regex>
#include <string>

#include "support/tree.h"
#include "wine.h"

namespace {

class Win32Services : public ::testing::Test {
  protected:
    void SetUp() override
    {
        SKIP_WITHOUT_WINE();
        tree.file("d/ROOT.TXT", 0x20);
        tree.date("d/ROOT.TXT", 1993, 8, 15);
        tree.file("d/HID.TXT", 0x22);
        tree.file("d/SYS.TXT", 0x24);
        tree.file("d/DIR/A.TXT", 0x20);
        tree.file("d/DIR/B.TXT", 0x20);
        tree.file("d/NOEXT", 0x20);
        tree.file("d/LONG NAME.TEXT", 0x20);
        tree.dir("d/LONG DIRECTORY");
        tree.dir("d/LEVEL001");
        wine::map_drive('D', tree.path("d"));
        wine::unmap_drive('E');
    }

    // T_DOS.EXE's output, started in D:\, with the short names Wine makes
    // for long ones ("LONG~DC5.TEX") shown as "LONG~#.TEX".
    std::string t_dos(const std::vector<std::string>& args, int* status)
    {
        std::vector<std::string> argv = wine::qor_command({});
        argv.back() = std::string(QOR_WIN32_PROGRAMS) + "/T_DOS.EXE";
        argv.insert(argv.end(), args.begin(), args.end());
        wine::Result r = wine::run(argv, tree.path("d"), "");
        *status = r.status;
        return std::regex_replace(r.out, std::regex("~[0-9A-Z_]+"), "~#");
    }

    qortest::TempTree tree;
};

TEST_F(Win32Services, SearchesDrivesDirectoriesAndFiles)
{
    int status;
    std::string out = t_dos({"services"}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              // 26 drive letters; a drive the system has not changes nothing.
              "count=26 now=D\n"
              "after bad drives=D\n"
              // Plain files always; directories, hidden and system files
              // only when asked for; long names by their short names.
              "plain: LONG~#.TEX(20) NOEXT(20) ROOT.TXT(20)\n"
              "dirs: DIR(10) LEVEL001(10) LONG~#(10) LONG~#.TEX(20) NOEXT(20) ROOT.TXT(20)\n"
              "hidden: HID.TXT(22) LONG~#.TEX(20) NOEXT(20) ROOT.TXT(20) SYS.TXT(24)\n"
              "bare: NOEXT(20)\n"
              "dir: A.TXT(20) B.TXT(20)\n"
              "none:\n"
              "wild dir:\n"
              // Each search in its own record, a directory change before
              // they go on (trailing blanks are not in the transcript).
              "cd=0\n"
              "a:DIR b:A.TXT\n"
              "a:LEVEL001 b:B.TXT\n"
              "a:LONG~#\n"
              "a:LONG~#.TEX\n"
              "a:NOEXT\n"
              "a:ROOT.TXT\n"
              "curdir 0 [DIR] cwd ok [D:\\DIR]\n"
              "small null [small]\n"
              "up=0 above=-1 missing=-1 file=-1 []\n"
              "cut=0 [LEVEL001]\n"
              "open=ok dir=-1 write=-1 fopen=ok fopen w=null\n"
              "getftime=0 8/15/1993 12:00\n");
}

// Drive E is a letter of the system with nothing behind it. Each service
// that meets it runs the hook with code 2 (not ready), drive 4 (E) and the
// flags of a read of the directory area with fail, retry and ignore
// allowed (3Ch), then does as the answer says.
TEST_F(Win32Services, DeviceErrorHookAnswers)
{
    struct Row {
        const char* what;
        const char* answer;
        int status;
        const char* out;
    } rows[] = {
        {"ignore: nothing was read, so the call fails", "0", 0,
         "before\nchdir=-1 findfirst=-1 calls=2 code=2 drive=4 flags=3c\n"},
        {"retry: three more tries, then the call fails", "1", 0,
         "before\nchdir=-1 findfirst=-1 calls=8 code=2 drive=4 flags=3c\n"},
        {"abort: the run ends at once, status 3", "2", 3, "before\n"},
        {"fail", "3", 0, "before\nchdir=-1 findfirst=-1 calls=2 code=2 drive=4 flags=3c\n"},
        {"hardretn gives the call up", "4", 0,
         "before\nchdir=-1 findfirst=-1 calls=2 code=2 drive=4 flags=3c\n"},
    };
    for (const Row& r : rows) {
        int status;
        EXPECT_EQ(t_dos({"hook", r.answer}, &status), r.out) << r.what;
        EXPECT_EQ(status, r.status) << r.what;
    }
}

}  // namespace
