// The drive check. Device errors reach the program only through handler,
// which notes them in error_num; the check reads that note, and a drive
// letter the system does not have shows in setdisk's count and read-back.
#include "reminder/drivecheck.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "reminder/text.h"

int16_t error_num = -1;  // device-error code, -1 when none is recorded

// Runs inside the platform call that met the error. It touches nothing but
// error_num and the console, whose output needs no file service.
int16_t handler(int16_t errval, int16_t ax, int16_t bp, int16_t si)
{
    (void)bp;  // the device is not looked at
    (void)si;

    error_num = errval;
    if (ax != 0)
        dos::hardretn(-1);
    console::cprintf("\r\n Device error on Drive %c", 65 + (ax & 0xFF));
    return dos::HARDERR_ABORT;
}

// Asks for another drive letter; the key is taken as typed, a to z counting
// as A to Z.
static void ask_for_drive(int16_t* drive)
{
    console::cprintf("\r\n Enter a valid drive letter: ");
    char drve = static_cast<char>(console::getche());
    *drive = drive_of(drve);
}

// The count test comes first: only a drive within it is read back.
bool drive_selected(int16_t drive)
{
    int16_t maxdisk = dos::setdisk(drive);
    return drive < maxdisk && dos::getdisk() == drive;
}

int16_t diskvalid(int16_t* drive)
{
    if (error_num >= 0) {
        console::clrscr();
        error_num = -1;
        console::cprintf(" You have requested the backup status of drive %c ", 65 + *drive);
        console::cprintf("\r\n Drive %c is not valid on this system", 65 + *drive);
        ask_for_drive(drive);
        return 1;
    }

    error_num = -1;
    if (drive_selected(*drive))
        return 0;

    console::clrscr();
    console::cprintf("\r\n You have requested the backup status of drive %c ", 65 + *drive);
    console::cprintf("\r\n Drive %c is not valid on this system", 65 + *drive);
    ask_for_drive(drive);
    return 2;
}

// The loop has no limit: it ends only with a drive that passes. Every pass
// reads a key, and at the end of input the console ends the run.
void selectdrive(int16_t* drive, bool reseterror)
{
    do {
        dos::setdisk(*drive);
        dos::chdir("\\");
        if (reseterror)
            error_num = -1;
    } while (diskvalid(drive) > 0);

    dos::setdisk(*drive);
    dos::chdir("\\");
}
