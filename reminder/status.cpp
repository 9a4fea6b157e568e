// The full backup check: finds the catalog, takes its last-write date as
// the date of the last backup, compares it with today and tells the user
// one of four things before the follow-up lists the drive's changed files.
#include <string.h>

#include "platform/console.h"
#include "platform/dos.h"
#include "reminder/checks.h"
#include "reminder/daynum.h"
#include "reminder/screen.h"
#include "reminder/text.h"

dos::REGS inregs;  // the raw get-date call that yields today's weekday
dos::REGS outregs;

// Text arguments are kept in 80-byte buffers: 79 characters and a NUL.
static const size_t kTextMax = 79;

// The permitted days: C's decimal conversion, with DOS's 16-bit integer
// keeping only the low 16 bits of a larger number. No digits give 0.
static int16_t decimal16(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    uint16_t value = 0;
    while (*s >= '0' && *s <= '9')
        value = static_cast<uint16_t>(value * 10 + (*s++ - '0'));
    if (negative)
        value = static_cast<uint16_t>(-value);
    return static_cast<int16_t>(value);
}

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

void getpath(const char* fullpath)
{
    char dirpath[80];
    char drive[dos::MAXDRIVE];
    char dir[dos::MAXDIR];
    char name[dos::MAXFILE];
    char ext[dos::MAXEXT];

    // Without a backslash nothing changes, even after a drive and colon.
    const char* last = strrchr(fullpath, '\\');
    if (last == nullptr)
        return;
    size_t len = static_cast<size_t>(last - fullpath);
    // A backslash that stands for the root stays: "C:\CAT.LOG" and
    // "\CAT.LOG" name the root, where "C:" and "" would leave the run in
    // whatever directory is current and miss the catalog.
    if (len == 0 || (len == 2 && fullpath[1] == ':'))
        ++len;
    memcpy(dirpath, fullpath, len);
    dirpath[len] = '\0';

    dos::fnsplit(fullpath, drive, dir, name, ext);
    if (drive[0] != '\0')
        dos::setdisk(drive_of(drive[0]));

    // The screen is cleared right after, whatever comes next, so this is
    // seen only for a moment; the run goes on in the current directory.
    if (dos::chdir(dirpath) != 0)
        console::cprintf("\r\n unable to change directories");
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
    dos::ffblk ffblk;
    dos::date today;
    dos::ftime fldate;
    dos::Stream* stream = nullptr;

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

    // The search runs before any change of drive or directory, so a
    // relative path is taken from where the run started.
    strcpy(fullpath, argv[1]);
    int16_t done = dos::findfirst(fullpath, &ffblk, 0);
    getpath(fullpath);
    int16_t drive = drive_of(argv[4][0]);

    if (done == 0) {
        strcpy(filename, ffblk.ff_name);
        stream = dos::fopen(filename, "r");
    }
    if (done != 0 || stream == nullptr)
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
    float now = caljul(today.da_mon, today.da_day, today.da_year);
    console::cprintf("\r\n Today is %s, %d/%d/%d", dayofweek, today.da_mon, today.da_day,
                     today.da_year);

    if (dos::getftime(handle, &fldate) != 0)
        no_catalog(drive, disk, curdir);
    unsigned year = fldate.ft_year + 1980u;
    console::cprintf("\r\n Your Hard Disk was last backed up on %u/%u/%u\n",
                     static_cast<unsigned>(fldate.ft_month), static_cast<unsigned>(fldate.ft_day),
                     year);
    float then = caljul(static_cast<int16_t>(fldate.ft_month), static_cast<int16_t>(fldate.ft_day),
                        static_cast<int16_t>(year));

    float differ = now - then;
    // Whole days, well within 32 bits; the message shows DOS's 16 bits.
    int16_t count = static_cast<int16_t>(static_cast<int32_t>(differ));

    if (differ > days) {
        console::cprintf("\r\n It has been %d days since the last backup.  Back up NOW!!!\a",
                         count);
        pressanykey();
        followup(Sequence::kOverdue, drive, disk, curdir);
    }
    if (outregs.h.al == dow && differ != 0) {
        console::cprintf("\r\n This is your scheduled backup day and it has been %d days since the",
                         count);
        console::cprintf(
            "\r\n last time you backed up your system. You should consider doing it now!\a");
        pressanykey();
        followup(Sequence::kScheduledDay, drive, disk, curdir);
    }
    followup(Sequence::kInformational, drive, disk, curdir);
}
