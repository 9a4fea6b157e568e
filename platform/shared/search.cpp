// findfirst and findnext: the shared part of a search, the record's
// header, and the drive's own part behind it.

#include <string.h>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/shared/device_error.h"
#include "platform/shared/dos_path.h"
#include "platform/shared/platform_calls.h"

namespace dos {

int16_t findfirst(const char* pathname, ffblk* rec, int16_t attrib)
{
    if (!rec) {
        return -1;
    }
    rec->ff_reserved[shared::kSearchDrive] = 0;  // no search until one starts
    shared::services().entered_unsearched = -1;  // a directory entered is searched (dirs.cpp)
    shared::at_search();
    int16_t found = -1;
    if (shared::find_catalog(pathname, rec, &found)) {
        return found;
    }
    shared::DosPath p;
    char pattern[11];
    if (!pathname || !shared::split_dos_path(pathname, &p) || p.parts.empty() ||
        p.trailing_separator ||
        (!parse_name11(p.parts.back(), true, pattern) &&
         !shared::may_be_host_name(p.parts.back(), true))) {
        return -1;
    }
    shared::DriveSlot* slot = shared::drive_slot(p.drive);
    // The walk's searches ("*.*" in the current directory) touch the drive
    // first in the search itself, which checks the medium there.
    bool in_cwd =
        !p.absolute && p.parts.size() == 1 && p.parts[0].find_first_of("*?") != std::string::npos;
    shared::WalkRead walk_read(in_cwd);
    uint8_t area = shared::services().area(shared::kAreaDirectory);
    return shared::with_device_errors<int16_t>(p.drive, area, -1, [&]() -> int16_t {
        if (in_cwd) {
            slot->drive->check_medium_by_search();
        } else {
            slot->drive->check_medium();
        }
        // A search in the current directory searches the slot's own path,
        // not a copy of it.
        shared::DirPath resolved;
        const shared::DirPath* dir = &slot->cwd;
        if (p.absolute || p.parts.size() > 1) {
            if (!shared::resolve_dir(*slot, p, p.parts.size() - 1, &resolved)) {
                return -1;
            }
            dir = &resolved;
        }
        if (!shared::typed_name11(*slot->drive, *dir, p.parts.back(), true, pattern)) {
            return -1;
        }
        rec->ff_reserved[shared::kSearchDrive] = static_cast<char>(p.drive + 1);
        memcpy(rec->ff_reserved + shared::kSearchTemplate, pattern, 11);
        rec->ff_reserved[shared::kSearchAttrib] = static_cast<char>(attrib & 0xFF);
        if (!slot->drive->find_first(*dir, rec)) {
            rec->ff_reserved[shared::kSearchDrive] = 0;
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
        static_cast<int16_t>(static_cast<uint8_t>(rec->ff_reserved[shared::kSearchDrive]) - 1);
    shared::DriveSlot* slot = shared::drive_slot(drive);
    if (!slot) {
        return -1;
    }
    shared::WalkRead walk_read(true);  // only a walk goes on with a search
    uint8_t area = shared::services().area(shared::kAreaDirectory);
    return shared::with_device_errors<int16_t>(
        drive, area, -1, [&]() -> int16_t { return slot->drive->find_next(rec) ? 0 : -1; });
}

}  // namespace dos
