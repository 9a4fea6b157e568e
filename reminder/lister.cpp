// The list's pages: the caller's header and 21 files on the first, 22 files
// on every later one, with a pause only when a further file is to be shown.
// The counter counts printed files, not rows, across directories.
#include "reminder/lister.h"

#include "platform/console.h"
#include "reminder/screen.h"

// Prints the file's full path when its archive bit is set. The record holds
// only the bare name: the directory is the current one, where the walk
// searches.
void DisplayModC(dos::ffblk* searchRec)
{
    static int16_t count = 0;  // files printed since the last pause
    char curdir[80];

    if (!is_changed(searchRec))
        return;

    ++count;
    if (count > 21) {
        count = 0;
        pressanykey();
        console::clrscr();
    }

    // At the root the directory ends in its backslash, so a root file shows
    // two in a row; a failed read shows no stale text.
    if (dos::getcwd(curdir, 80) == nullptr)
        curdir[0] = '\0';
    console::cprintf("%s\\%s\r\n", curdir, searchRec->ff_name);
}
