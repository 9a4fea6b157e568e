// The normal end of a run, and what the C runtime does before main.
#include "platform/dos.h"
#include "platform/shared/drives.h"
#include "platform/win32/find.h"
#include "platform/win32/session.h"
#include "platform/win32/system.h"

// The command line reaches main as typed: a catalog name such as
// C:\PCBACKUP\*.LOG is the program's to search, so the C runtime expands
// no wildcards.
extern "C" {
int _dowildcard = 0;
}

namespace dos {

void exit(int16_t status)
{
    shared::close_all_files();
    win32::close_all_searches();
    console::win32::shutdown();
    ExitProcess(static_cast<UINT>(status & 0xFF));
}

}  // namespace dos
