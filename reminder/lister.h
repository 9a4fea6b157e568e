// The changed-file lister: the walk callback that prints every file with
// the archive attribute, a screen page at a time.
#pragma once

#include "platform/dos.h"

// The lister's test: a file is changed since the last backup when its
// archive bit is set.
inline bool is_changed(const dos::ffblk* searchRec)
{
    return (searchRec->ff_attrib & dos::FA_ARCH) != 0;
}

void DisplayModC(dos::ffblk* searchRec);
