// The screen helpers take the screen to be 80 columns wide whatever its
// real size, and keep the pause prompt on row 24 so it never scrolls.
#include "reminder/screen.h"

#include <string.h>

#include "platform/console.h"
#include "platform/dos.h"

// Fixed when the program is built, in the forms "Aug 14 1993" and "14:31:32".
static const char build_date[] = __DATE__;
static const char build_time[] = __TIME__;
const char version[] = "2.6";

int16_t center(int16_t len)
{
    return static_cast<int16_t>((80 - len) / 2);
}

void opening(const char* title, int16_t line)
{
    console::gotoxy(center(static_cast<int16_t>(strlen(title))), line);
    console::cprintf("%s", title);
}

void pressanykey()
{
    char string[81];

    console::highvideo();
    strcpy(string, "Press Any Key To Continue");
    console::gotoxy(center(static_cast<int16_t>(strlen(string))), 24);
    console::cprintf("%s", string);
    console::normvideo();
    console::getch();  // any key will do; its code is not looked at
    console::clrscr();
}

// A row of the usage screen: its text, its row, and whether it is written
// in high intensity.
struct UsageRow {
    int16_t line;
    bool high;
    const char* text;
};

static const UsageRow usage_rows[] = {
    {5, true, "Usage:     qor <catalog name> <day> <#> <drive>\a"},
    {6, false, "Where <catalog name> is the path to the backup catalog, <day> is the"},
    {7, false, "day of the week you want to do your backups, <#> is the number of days"},
    {8, false, "permitted between backups, and <drive> is the logical drive to be checked"},
    {9, false, "For best results, invoke QOR from your AUTOEXEC.BAT file."},
    {11, true, "AUTOEXEC.BAT Example:  qor c:\\pcbackup\\pcbackup.log Saturday 7 C"},
    {13, true, "Command line usage:    c:> qor /<drive letter>"},
    {14, true, "(will give list of files not backed up on designated drive)"},
    {16, false, "DOS BACKUP users should read QOR.DOC."},
};

void introduction()
{
    char title[81];
    bool high = false;

    console::clrscr();
    console::cprintf("\n          QOR - Ostrevane Version %s %s %s", version, build_date,
                     build_time);
    for (const UsageRow& row : usage_rows) {
        // The intensity switches only where it changes: before the first
        // row of each highlighted block and before the row after it.
        if (row.high != high) {
            high = row.high;
            if (high)
                console::highvideo();
            else
                console::normvideo();
        }
        strcpy(title, row.text);
        opening(title, row.line);
    }
    console::normvideo();
    dos::exit(0);
}
