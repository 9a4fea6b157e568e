// The changed-file lister: the walk callback that prints every file with
// the archive attribute, a screen page at a time.
#pragma once

#include "platform/dos.h"

void DisplayModC(dos::ffblk* searchRec);
