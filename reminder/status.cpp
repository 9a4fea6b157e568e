// The full backup check: finds the catalog, takes its last-write date as
// the date of the last backup, compares it with today and tells the user
// one of four things before the follow-up lists the drive's changed files.
#include <string.h>

#include "platform/console.h"
#include "platform/dos.h"
#include "reminder/backup_status.h"
#include "reminder/checks.h"
#include "reminder/daynum.h"
#include "reminder/screen.h"
#include "reminder/text.h"

dos::REGS inregs;  // the raw get-date call that yields today's weekday
dos::REGS outregs;

// An argument that does not fit its buffer ends the run before anything
// is opened, rather than being cut to a different name.
static void check_length(const char* arg, const char* what)
{
    if (strlen(arg) <= kTextMax)
        return;
    console::cprintf("\r\n QOR: the %s is longer than %d characters\r\n", what,
                     static_cast<int>(kTextMax));
    dos::exit(1);
}

[[noreturn]] static void no_catalog(int16_t drive, int16_t disk, const char* curdir)
{
    console::clrscr();
    console::cprintf("No Current Back-Up Catalog Exists\r\n\a\a");
    console::cprintf("Hard Disk Should be Backed Up NOW!!!!!!!\r\n");
    pressanykey();
    followup(Sequence::kNoCatalog, drive, disk, curdir);
}

void fullcheck(char* argv[])
{
    char day[80];
    char newdir[80] = "";
    char curdir[80];
    char fullpath[80];
    char filename[13];
    char dayofweek[80] = "";  // stays empty should the weekday be out of range
    dos::date today;
    dos::ftime fldate;

    check_length(argv[1], "catalog path");
    check_length(argv[2], "weekday name");

    strcpy(day, argv[2]);
    int16_t dow = daytohex(day);
    int16_t days = decimal16(argv[3]);

    // Where the run started; the follow-up comes back here.
    int16_t disk = dos::getdisk();
    dos::getcurdir(0, newdir);
    strcpy(curdir, "\\");
    strcat(curdir, newdir);

    strcpy(fullpath, argv[1]);
    bool found = find_catalog(fullpath, filename, true);
    int16_t drive = drive_of(argv[4][0]);
    if (!found)
        no_catalog(drive, disk, curdir);

    console::clrscr();
    int16_t handle = dos::open(filename, dos::O_READ_ONLY);
    // Without its date the catalog tells nothing about the last backup, and
    // a backup is the safe advice.
    if (handle < 0)
        no_catalog(drive, disk, curdir);

    dos::getdate(&today);
    inregs.h.ah = 0x2A;
    dos::intdos(&inregs, &outregs);
    hextoday(outregs.h.al, dayofweek);
    console::cprintf("\r\n Today is %s, %d/%d/%d", dayofweek, today.da_mon, today.da_day,
                     today.da_year);

    if (dos::getftime(handle, &fldate) != 0)
        no_catalog(drive, disk, curdir);
    console::cprintf("\r\n Your Hard Disk was last backed up on %u/%u/%u\n",
                     static_cast<unsigned>(fldate.ft_month), static_cast<unsigned>(fldate.ft_day),
                     fldate.ft_year + 1980u);

    float differ = backup_age(today, fldate);
    // cprintf's %d takes an int, 32 bits wide in every build (g++ -m16's
    // too), so a count past 32767 shows as it is.
    static_assert(sizeof(int) >= sizeof(int32_t), "the count needs 32 bits");
    int count = static_cast<int>(shown_days(differ));

    Outcome outcome = decide(differ, days, outregs.h.al, dow);
    if (outcome == Outcome::kOverdue) {
        console::cprintf("\r\n It has been %d days since the last backup.  Back up NOW!!!\a",
                         count);
        pressanykey();
        followup(Sequence::kOverdue, drive, disk, curdir);
    }
    if (outcome == Outcome::kScheduledDay) {
        console::cprintf("\r\n This is your scheduled backup day and it has been %d days since the",
                         count);
        console::cprintf(
            "\r\n last time you backed up your system. You should consider doing it now!\a");
        pressanykey();
        followup(Sequence::kScheduledDay, drive, disk, curdir);
    }
    followup(Sequence::kInformational, drive, disk, curdir);
}
