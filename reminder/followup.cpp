// The follow-ups. All five check the drive, print a header, walk the drive
// and put the user back where the run started; they differ in where they
// clear the screen and pause, which header they print, and whether the
// restore comes before or after the last pause.
#include <string.h>

#include "dirtree/dirtree.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "reminder/checks.h"
#include "reminder/drivecheck.h"
#include "reminder/lister.h"
#include "reminder/screen.h"
#include "reminder/text.h"

static const char header_a[] = "The following files have changed since the last backup\r\n";
static const char header_b[] =
    "For your information the following files have changed since the last backup\r\n";

// Lists every changed file of the current drive from its root.
static void walk()
{
    DirTree("*.*", 0, DisplayModC);
}

// The starting drive, and its directory by absolute path. Neither result
// is looked at: there is nothing left to do about a failure.
static void restore(int16_t disk, const char* curdir)
{
    dos::setdisk(disk);
    dos::chdir(curdir);
}

void followup(Sequence sequence, int16_t drive, int16_t disk, const char* curdir)
{
    switch (sequence) {
    case Sequence::kNoCatalog:
        // The lookup may have met a device error; only the check's own
        // outcome counts here.
        selectdrive(&drive, true);
        console::clrscr();
        console::cprintf("%s", header_a);
        walk();
        restore(disk, curdir);
        break;
    case Sequence::kOverdue:
        selectdrive(&drive, false);
        console::cprintf("%s", header_a);
        walk();
        restore(disk, curdir);
        pressanykey();
        break;
    case Sequence::kScheduledDay:
        selectdrive(&drive, false);
        console::cprintf("%s", header_a);
        walk();
        pressanykey();
        restore(disk, curdir);
        break;
    case Sequence::kInformational:
        selectdrive(&drive, false);
        pressanykey();
        console::cprintf("%s", header_b);
        walk();
        pressanykey();
        restore(disk, curdir);
        break;
    case Sequence::kQuickCheck:
        selectdrive(&drive, false);
        console::clrscr();
        console::cprintf("%s", header_a);
        walk();
        restore(disk, curdir);
        break;
    }
    dos::exit(0);
}

void quickcheck(const char* arg)
{
    // Only the byte after the "/" counts; a lone "/" names no drive and the
    // drive check asks for one.
    int16_t drive = drive_of(arg[1]);
    int16_t disk = dos::getdisk();
    char newdir[80] = "";
    char curdir[80] = "\\";

    dos::getcurdir(0, newdir);
    strcat(curdir, newdir);
    followup(Sequence::kQuickCheck, drive, disk, curdir);
}
