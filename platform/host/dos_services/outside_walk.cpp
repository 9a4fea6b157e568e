// The host's view of a whole drive, for --list: the drive's own searches
// from its root, with none of DOS's limits. The drive decides what each
// directory shows (the same listings, attributes and per-entry rules as
// the DOS view's searches); only the path length and the depth that a
// current directory may have play no part, since no directory is made
// current. Nothing of a search is held across a descent: each directory
// is read whole, its subdirectories and wanted files kept, and its search
// ended before the walk goes down, so the number of levels is not bounded
// by the searches a drive keeps alive at once, nor by the call stack.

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

// What the walk keeps of a directory while it is below it: the
// subdirectories still to enter and the wanted files, named while the
// directory was read and listed when everything below it has been.
struct Level {
    std::vector<std::string> subdirs;  // 8.3 names, in the drive's order
    size_t next = 0;                   // the next of them to enter
    std::vector<std::string> files;    // outside paths of the wanted files
};

// Reads the directory `dir` whole into `level`.
void read_dir(const OutsideWalk& w, const DirPath& dir, Level* level)
{
    ffblk rec;
    start_search(w, &rec);
    WalkRead walk_read(true, &dir);  // a device error met here names this directory
    bool more =
        with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_first(dir, &rec); });
    while (more) {
        if (rec.ff_attrib & FA_DIREC) {
            if (w.enters(&rec)) {
                level->subdirs.emplace_back(rec.ff_name);
            }
        } else if (w.wanted(&rec)) {
            // Named while the search still holds the directory's listing.
            std::string path = outside_path(w.drive, dir, &rec);
            if (!path.empty()) {
                level->files.push_back(std::move(path));
            }
        }
        more = with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_next(&rec); });
    }
}

// The walk from the root, depth first and post-order. It keeps its levels
// in a list of its own rather than on the call stack, since a tree (or a
// crafted image) may be many thousands of levels deep.
void walk_tree(const OutsideWalk& w)
{
    DirPath dir;
    std::vector<Level> levels(1);
    read_dir(w, dir, &levels.back());
    while (!levels.empty()) {
        Level& top = levels.back();
        if (top.next < top.subdirs.size()) {
            char name11[11];
            DirLevel sub;
            const std::string name = top.subdirs[top.next++];
            WalkRead walk_read(true, &dir);
            if (parse_name11(name, false, name11) && with_device_errors<bool>(w.drive, false, [&] {
                    return w.medium->find_subdir(dir, name11, &sub);
                })) {
                dir.push_back(std::move(sub));
                levels.emplace_back();
                read_dir(w, dir, &levels.back());
            }
            continue;  // else gone since the search found it
        }
        for (const std::string& path : top.files) {
            w.found(path);
        }
        levels.pop_back();
        if (!dir.empty()) {
            dir.pop_back();
        }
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
        dos::host::walk_tree(w);
    }
    return true;
}

}  // namespace hosted
