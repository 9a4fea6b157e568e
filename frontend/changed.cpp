// The changed files of a drive: the drive check, and the walk of --list.
#include "frontend/changed.h"

#include "dirtree/dirtree.h"
#include "platform/dos.h"
#include "platform/host_only.h"
#include "reminder/drivecheck.h"
#include "reminder/lister.h"

namespace frontend {
namespace {

void (*found_file)(const std::string& path, uint32_t size);  // walk_changed's callback

// The program's walk's callback: the lister's test, then the host's name
// of the file. A file that cannot be named any more (removed since the
// search found it) is no longer there to tell.
void changed_entry(dos::ffblk* searchRec)
{
    if (!is_changed(searchRec))
        return;
    std::string path = host_only::outside_path(searchRec);
    if (!path.empty())
        found_file(path, searchRec->ff_fsize);
}

}  // namespace

DriveState enter_drive_root(int16_t drive)
{
    dos::harderr(handler);
    if (!drive_selected(drive))
        return DriveState::kNotValid;
    error_num = -1;
    if (dos::chdir("\\") != 0 || error_num >= 0)
        return DriveState::kUnreadable;
    return DriveState::kReady;
}

// The hook notes every device error in error_num and fails the call that
// met it; the walk goes on past it.
void walk_changed(int16_t drive, void (*found)(const std::string& path, uint32_t size))
{
    found_file = found;
    if (!host_only::walk_outside(drive, walk_enters, is_changed, found))
        DirTree("*.*", 0, changed_entry);
}

}  // namespace frontend
