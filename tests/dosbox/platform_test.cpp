// The DOS build's platform layer in DOSBox: start-up, console, DOS services
// and the device-error routine, through small test programs of our own.
#include <gtest/gtest.h>
#include <stdio.h>
#include <time.h>

#include <string>
#include <vector>

#include "tests/dosbox/dosbox_run.h"

namespace {

using dosbox::Screen;
using dosbox::Session;

// A row of an expected screen: what it is for, and what it shows.
struct Row {
    const char* name;
    std::string text;
};

// Expects rows 1, 2, ... of the screen to show the table's rows.
void expect_rows(const Screen& screen, const std::vector<Row>& rows)
{
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(screen.row_trimmed(static_cast<int>(i) + 1), rows[i].text)
            << rows[i].name << " (row " << i + 1 << ")\n"
            << screen.text();
}

TEST(DosBoxConsole, StartupFormatterCursorAndScrolling)
{
    SKIP_WITHOUT_DOSBOX();
    Session s;
    for (const char* p : {"SNAP.COM", "KEYS.COM", "PAINT.COM", "T_CON.COM"})
        s.add_program(dosbox::program(p));
    s.line("PAINT 9E");
    s.line("SNAP /R");
    s.line("KEYS a !3B @03 z");
    s.line("T_CON one  two\tthree /x");
    s.line("IF ERRORLEVEL 3 SNAP FINAL.TXT");
    ASSERT_TRUE(s.run()) << s.error();
    ASSERT_TRUE(s.has_file("FINAL.TXT")) << "exit status 3 did not reach the batch";

    // The key wait on row 8, before any scrolling.
    Screen wait = s.screen("SCR01.TXT");
    EXPECT_EQ(wait.row_trimmed(1), "argc=5 [one] [two] [three] [/x]");
    EXPECT_EQ(wait.row_trimmed(2), "-123|40000|Q|str|   42|42   |-0042| ab|%|-32768 n=47");
    EXPECT_EQ(wait.row_trimmed(3), "nor HIGH nor");
    EXPECT_EQ(wait.row_trimmed(4), "cEXXX");
    EXPECT_EQ(wait.row_trimmed(5), "  kept");
    EXPECT_EQ(wait.row_trimmed(6), "argv0=C:\\T_CON.COM");
    EXPECT_EQ(wait.row_trimmed(8), "keys:");
    EXPECT_EQ(wait.cursor_x, 6);
    EXPECT_EQ(wait.cursor_y, 8);
    // The normal attribute is the one under the cursor at start, blink
    // cleared: 9Eh measured gives 1Eh; high video sets bit 3.
    EXPECT_EQ(wait.attr(1, 3), 0x1e);
    EXPECT_EQ(wait.attr(5, 3), 0x1e | 0x08);
    EXPECT_EQ(wait.attr(10, 3), 0x1e);
    EXPECT_EQ(wait.attr(40, 20), 0x1e) << "clrscr blanks in the current attribute";

    // Afterwards everything has moved up one row: the "\r\n" on row 25.
    Screen end = s.screen("FINAL.TXT");
    EXPECT_EQ(end.row_trimmed(1), wait.row_trimmed(2));
    EXPECT_EQ(end.row_trimmed(8), "97 0 59 3 z 122") << "a, F1 as 0 then 3Bh, Ctrl-C, z echoed";
    EXPECT_EQ(end.row_trimmed(9), std::string(77, ' ') + "ABC");
    EXPECT_EQ(end.row_trimmed(10), "DE");
    EXPECT_EQ(end.row_trimmed(24), "last");
    EXPECT_EQ(end.row_trimmed(25), "after") << "the bell takes no cell";
    EXPECT_EQ(end.attr(40, 25), 0x1e) << "the new bottom row is blank in the current attribute";
    EXPECT_EQ(end.cursor_x, 6);
    EXPECT_EQ(end.cursor_y, 25);
}

}  // namespace

namespace {

TEST(DosBoxServices, DrivesDirectoriesSearchesFilesDates)
{
    SKIP_WITHOUT_DOSBOX();
    Session s;
    for (const char* p : {"SNAP.COM", "KEYS.COM", "T_DOS.COM"})
        s.add_program(dosbox::program(p));
    s.add_floppy('D', {
                          {"CAT.LOG", false, "+a", "1993-08-15 10:20:30"},
                          {"DOCS", true, "", ""},
                          {"DOCS\\LETTER.TXT", false, "+a", ""},
                          {"DOCS\\MEMO.TXT", false, "-a", ""},
                          {"DOCS\\SUB", true, "", ""},
                          {"HIDDEN.SYS", false, "+h +s", ""},
                          {"RO.TXT", false, "+r +a", ""},
                          {"PLAIN.TXT", false, "-a", ""},
                          {"NOEXT", false, "+a", ""},
                      });
    s.line("SNAP /R");
    s.line("KEYS x");
    s.line("D:");
    s.line("C:\\T_DOS");
    s.line("C:");
    s.line("SNAP FINAL.TXT");
    ASSERT_TRUE(s.run()) << s.error();

    // Hidden and system entries only when asked for, directories with 10h;
    // a file without extension is "NOEXT" as DOS names it (DOSBox's FAT
    // driver adds a dot, which the platform drops).
    expect_rows(
        s.screen("SCR01.TXT"),
        {
            {"current drive", "start=D count=26 now=D"},
            {"drives that do not exist", "bad drives: 26 D 26 D 26 D"},
            {"normal files", "root: CAT.LOG(32) RO.TXT(33) PLAIN.TXT(0) NOEXT(32)"},
            {"directories too", "dirs: CAT.LOG(32) DOCS(16) RO.TXT(33) PLAIN.TXT(0) NOEXT(32)"},
            {"hidden and system too",
             "hidden: CAT.LOG(32) HIDDEN.SYS(38) RO.TXT(33) PLAIN.TXT(0) NOEXT(32)"},
            {"no extension", "bare: NOEXT(32)"},
            {"no match", "none:"},
            {"two searches at once",
             "interleaved: a:CAT.LOG b:LETTER.TXT a:DOCS b:MEMO.TXT a:RO.TXT a:PLAIN.TXT a:NOE"},
            {"two searches at once, wrapped", "XT cd=0"},
            {"current directory", "curdir 0 [DOCS] cwd ok [D:\\DOCS] short null [small]"},
            {"changes of directory",
             "chdir 0 -1; on C, D's dir 0 [DOCS\\SUB]; chdir D:\\ 0, D's dir [], drive C"},
        });

    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date_line[80];
    snprintf(date_line, sizeof date_line, "date %d-%d-%d intdos %d-%d-%d weekday %d",
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_wday);
    expect_rows(
        s.screen("FINAL.TXT"),
        {
            {"a file's date", "open ok getftime 0 8/15/1993 10:20:30"},
            {"opens that fail", "open missing -1, getftime bad -1, fopen ok null null"},
            {"today", date_line},
            {"split a full path",
             "split C:\\PCBACKUP\\PCBACKUP.LOG [C:][\\PCBACKUP\\][PCBACKUP][.LOG]"},
            {"split a drive and a name", "split D:CAT.LOG [D:][][CAT][.LOG]"},
            {"split a path from the root", "split \\CAT.LOG [][\\][CAT][.LOG]"},
            {"split a relative path", "split SUB\\CAT.LOG [][SUB\\][CAT][.LOG]"},
            {"split a bare name", "split NAME [][][NAME][]"},
            {"split a directory with a dot", "split A:\\DIR.X\\FILE [A:][\\DIR.X\\][FILE][]"},
            {"split an overlong name", "split LONGFILENAME.EXTENSION [][][LONGFILE][.EXT]"},
            {"split a wildcard", "split D:\\BACKUP\\*.LOG [D:][\\BACKUP\\][*][.LOG]"},
            {"split nothing", "split  [][][][]"},
        });
}

TEST(DosBoxDeviceError, AnswersOfTheInt24Routine)
{
    SKIP_WITHOUT_DOSBOX();
    Session s;
    for (const char* p : {"SNAP.COM", "T_INT24.COM"})
        s.add_program(dosbox::program(p));
    s.line("T_INT24");
    s.line("SNAP FINAL.TXT");
    ASSERT_TRUE(s.run()) << s.error();
    // The handler gets DI's low byte and AX (BP and SI as the probe set
    // them); every register but AL comes back as it went in.
    expect_rows(s.screen("FINAL.TXT"),
                {
                    {"ignore", "ignore: handler(0,14336,2989,43690) answer=0"},
                    {"retry", "retry: handler(1,14337,2989,43690) answer=1"},
                    {"fail", "fail: handler(2,6658,2989,43690) answer=3"},
                    {"fail, no flags", "fail again: handler(2,0,2989,43690) answer=3"},
                    {"abort, not a disk", "abort: handler(3,32768,2989,43690) answer=2"},
                });
}

// FAULT.COM and SNAP.COM stand in for DOS, so a program must get back from
// them what DOS would give it. T_HOOK.COM calls INT 21h with known values
// in every register and flag: a change of directory that meets the device
// error, under each answer of the platform's handler; the same call again,
// which the hook passes on; a key read through SNAP's hook. Each time every
// register but AX, and every flag but CF, must come back as it went in. An
// answer that the information word does not allow becomes what DOS makes
// of it (ignore without 20h: fail); abort ends the program in the call.
TEST(DosBoxDeviceError, HelpersGiveBackWhatDosGives)
{
    SKIP_WITHOUT_DOSBOX();
    Session s;
    for (const char* p : {"SNAP.COM", "KEYS.COM", "FAULT.COM", "T_HOOK.COM"})
        s.add_program(dosbox::program(p));
    s.add_floppy('D', {});
    s.line("CLS");
    s.line("SNAP /R");
    struct Case {
        const char* name;
        const char* info;
        const char* answer;
        const char* expected;
    };
    const Case cases[] = {
        {"fail", "3A00", "F", "F fault cf=1 ax=0053 kept | again cf=0 kept | key x kept | int24 1"},
        {"hardretn", "3A00", "H",
         "H fault cf=1 ax=0053 kept | again cf=0 kept | key x kept | int24 1"},
        {"retry", "3A00", "R", "R fault cf=0 kept | again cf=0 kept | key x kept | int24 1"},
        {"ignore", "3A00", "I", "I fault cf=0 kept | again cf=0 kept | key x kept | int24 1"},
        {"ignore not allowed", "1A00", "I",
         "I fault cf=1 ax=0053 kept | again cf=0 kept | key x kept | int24 1"},
        {"abort", "3A00", "A", "A fault"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        s.line(std::string("FAULT D ") + c.info);
        s.line("KEYS x");
        s.line(std::string("T_HOOK ") + c.answer);
        rows.push_back({c.name, c.expected});
    }
    s.line("SNAP FINAL.TXT");
    ASSERT_TRUE(s.run()) << s.error();
    Screen end = s.screen("FINAL.TXT");
    expect_rows(end, rows);
    EXPECT_EQ(end.ica, 2u) << "the last answer was abort";
}

}  // namespace
