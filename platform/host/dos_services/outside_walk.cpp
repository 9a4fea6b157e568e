// The host's view of a whole drive, for --list: the drive's own searches
// from its root, with none of DOS's limits. The drive decides what each
// directory shows (the same listings, attributes and per-entry rules as
// the DOS view's searches); only the path length and the depth that a
// current directory may have play no part, since no directory is made
// current. Nothing of a search is held across a descent: each directory
// is read whole, its subdirectories and wanted files kept, and its search
// ended before the walk goes down, so the number of levels is not bounded
// by the searches a drive keeps alive at once.

#include <string.h>

#include <string>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/host/dos_services/harderr.h"
#include "platform/host/dos_services/run.h"
#include "platform/host/dos_services/walk_errors.h"
#include "platform/hosted.h"

namespace dos::host {
namespace {

struct OutsideWalk {
    int16_t drive;
    Drive* medium;
    bool (*enters)(const ffblk*);
    bool (*wanted)(const ffblk*);
    void (*found)(const std::string&);
};

// The search of a whole directory: subdirectories and normal files (the
// attribute 0x10 asks for no hidden or system entry).
void start_search(const OutsideWalk& w, ffblk* rec)
{
    memset(rec, 0, sizeof *rec);
    rec->ff_reserved[kSearchDrive] = static_cast<char>(w.drive + 1);
    memset(rec->ff_reserved + kSearchTemplate, '?', 11);
    rec->ff_reserved[kSearchAttrib] = static_cast<char>(FA_DIREC);
}

void walk_dir(const OutsideWalk& w, DirPath* dir)
{
    std::vector<std::string> subdirs;  // 8.3 names, in the drive's order
    std::vector<std::string> files;    // outside paths of the wanted files
    ffblk rec;
    start_search(w, &rec);
    WalkRead walk_read(true, dir);  // a device error met here names this directory
    bool more =
        with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_first(*dir, &rec); });
    while (more) {
        if (rec.ff_attrib & FA_DIREC) {
            if (w.enters(&rec)) {
                subdirs.emplace_back(rec.ff_name);
            }
        } else if (w.wanted(&rec)) {
            // Named while the search still holds the directory's listing.
            std::string path = outside_path(w.drive, *dir, &rec);
            if (!path.empty()) {
                files.push_back(std::move(path));
            }
        }
        more = with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_next(&rec); });
    }
    for (const std::string& name : subdirs) {
        char name11[11];
        DirLevel level;
        bool entered;
        {
            WalkRead step(true, dir, name.c_str());  // a device error here names the subdirectory
            entered =
                parse_name11(name, false, name11) && with_device_errors<bool>(w.drive, false, [&] {
                    return w.medium->find_subdir(*dir, name11, &level);
                });
        }
        if (!entered) {
            continue;  // gone since the search found it
        }
        dir->push_back(std::move(level));
        walk_dir(w, dir);
        dir->pop_back();
    }
    for (const std::string& path : files) {
        w.found(path);
    }
}

}  // namespace
}  // namespace dos::host

namespace hosted {

bool walk_outside(int16_t drive, bool (*enters)(const dos::ffblk*),
                  bool (*wanted)(const dos::ffblk*), void (*found)(const std::string& path))
{
    dos::host::DriveSlot* slot = dos::host::drive_slot(drive);
    if (!slot) {
        return true;  // no drive: nothing to walk
    }
    dos::host::OutsideWalk w{drive, slot->drive.get(), enters, wanted, found};
    bool ready = dos::host::with_device_errors<bool>(drive, false, [&] {
        w.medium->check_medium();
        return true;
    });
    if (ready) {
        dos::host::DirPath root;
        dos::host::walk_dir(w, &root);
    }
    return true;
}

}  // namespace hosted
