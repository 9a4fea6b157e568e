// findfirst and findnext: the shared part of a search, the record's
// header, and the drive's own part behind it.

#include <string.h>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/linux/console/console_calls.h"
#include "platform/linux/dos_services/backup_repository.h"
#include "platform/linux/dos_services/dos_path.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/dos_services/walk_errors.h"
#include "platform/shared/device_error.h"

namespace dos {

int16_t findfirst(const char* pathname, ffblk* rec, int16_t attrib)
{
    if (!rec) {
        return -1;
    }
    rec->ff_reserved[host::kSearchDrive] = 0;  // no search until one starts
    host::run().entered_unsearched = -1;       // a directory entered is searched (dirs.cpp)
    // A walk searches every directory it enters: Ctrl-\ is looked for as
    // often as DOS looks for Ctrl-Break, at its calls.
    console::host::poll_quit();
    int16_t found = -1;
    if (host::find_repository_catalog(pathname, rec, &found)) {
        return found;
    }
    host::DosPath p;
    char pattern[11];
    if (!pathname || !host::split_dos_path(pathname, &p) || p.parts.empty() ||
        p.trailing_separator ||
        (!parse_name11(p.parts.back(), true, pattern) &&
         !host::may_be_host_name(p.parts.back(), true))) {
        return -1;
    }
    host::DriveSlot* slot = host::drive_slot(p.drive);
    // The walk's searches ("*.*" in the current directory) touch the drive
    // first in the search itself, which checks the medium there.
    bool in_cwd =
        !p.absolute && p.parts.size() == 1 && p.parts[0].find_first_of("*?") != std::string::npos;
    host::WalkRead walk_read(in_cwd);
    return shared::with_device_errors<int16_t>(p.drive, -1, [&]() -> int16_t {
        if (in_cwd) {
            slot->drive->check_medium_by_search();
        } else {
            slot->drive->check_medium();
        }
        // A search in the current directory searches the slot's own path,
        // not a copy of it.
        host::DirPath resolved;
        const host::DirPath* dir = &slot->cwd;
        if (p.absolute || p.parts.size() > 1) {
            if (!host::resolve_dir(*slot, p, p.parts.size() - 1, &resolved)) {
                return -1;
            }
            dir = &resolved;
        }
        if (!host::typed_name11(*slot->drive, *dir, p.parts.back(), true, pattern)) {
            return -1;
        }
        rec->ff_reserved[host::kSearchDrive] = static_cast<char>(p.drive + 1);
        memcpy(rec->ff_reserved + host::kSearchTemplate, pattern, 11);
        rec->ff_reserved[host::kSearchAttrib] = static_cast<char>(attrib & 0xFF);
        if (!slot->drive->find_first(*dir, rec)) {
            rec->ff_reserved[host::kSearchDrive] = 0;
            return -1;
        }
        return 0;
    });
}

// Continues the search held in the record, whatever has changed since:
// the current drive and directory play no part.
int16_t findnext(ffblk* rec)
{
    if (!rec) {
        return -1;
    }
    auto drive =
        static_cast<int16_t>(static_cast<uint8_t>(rec->ff_reserved[host::kSearchDrive]) - 1);
    host::DriveSlot* slot = host::drive_slot(drive);
    if (!slot) {
        return -1;
    }
    host::WalkRead walk_read(true);  // only a walk goes on with a search
    return shared::with_device_errors<int16_t>(
        drive, -1, [&]() -> int16_t { return slot->drive->find_next(rec) ? 0 : -1; });
}

}  // namespace dos
