// The host's view of a whole drive, for --list: the drive's own searches
// from its root, with none of DOS's limits. The drive decides what each
// directory shows (the same listings, attributes and per-entry rules as
// the DOS view's searches); only the path length and the depth that a
// current directory may have play no part, since no directory is made
// current. Nothing of a search is held across a descent: each directory's
// subdirectories are read whole, their names kept and the search ended
// before the walk goes down, so the number of levels is not bounded by the
// searches a drive keeps alive at once, nor by the call stack; its files
// are searched for when the walk comes back up.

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

// A search of a whole directory: with `attrib` 0x10 its subdirectories
// and normal files, with 0 its normal files alone (no hidden or system
// entry either way).
void start_search(const OutsideWalk& w, uint8_t attrib, ffblk* rec)
{
    memset(rec, 0, sizeof *rec);
    rec->ff_reserved[kSearchDrive] = static_cast<char>(w.drive + 1);
    memset(rec->ff_reserved + kSearchTemplate, '?', 11);
    rec->ff_reserved[kSearchAttrib] = static_cast<char>(attrib);
}

// Runs `each` for every entry of a search of `dir`; a device error met
// here names this directory.
template <typename Each>
void search(const OutsideWalk& w, const DirPath& dir, uint8_t attrib, Each&& each)
{
    ffblk rec;
    start_search(w, attrib, &rec);
    WalkRead walk_read(true, &dir);
    bool more =
        with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_first(dir, &rec); });
    while (more) {
        each(rec);
        more = with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_next(&rec); });
    }
}

// What the walk keeps of a directory while it is below it: the
// subdirectories still to enter.
struct Level {
    std::vector<std::string> subdirs;  // 8.3 names, in the drive's order
    size_t next = 0;                   // the next of them to enter
};

void find_subdirs(const OutsideWalk& w, const DirPath& dir, Level* level)
{
    search(w, dir, FA_DIREC, [&](const ffblk& rec) {
        if ((rec.ff_attrib & FA_DIREC) && w.enters(&rec)) {
            level->subdirs.emplace_back(rec.ff_name);
        }
    });
}

// The directory's own files, once everything below it is listed: a second
// search, as the screens' walk makes, so that no file is held while the
// walk is below the directory. The drive serves it from the first one's
// listing while that is fresh.
void list_files(const OutsideWalk& w, const DirPath& dir)
{
    search(w, dir, 0, [&](const ffblk& rec) {
        if (!(rec.ff_attrib & FA_DIREC) && w.wanted(&rec)) {
            std::string path = outside_path(w.drive, dir, &rec);
            if (!path.empty()) {
                w.found(path);  // else gone since the search found it
            }
        }
    });
}

// The walk from the root, depth first and post-order. It keeps its levels
// in a list of its own rather than on the call stack, since a tree (or a
// crafted image) may be many thousands of levels deep.
void walk_tree(const OutsideWalk& w)
{
    DirPath dir;
    std::vector<Level> levels(1);
    find_subdirs(w, dir, &levels.back());
    while (!levels.empty()) {
        Level& top = levels.back();
        if (top.next < top.subdirs.size()) {
            char name11[11];
            DirLevel sub;
            const std::string name = top.subdirs[top.next++];
            bool entered;
            {
                WalkRead step(true, &dir, name.c_str());  // a device error names the subdirectory
                entered = parse_name11(name, false, name11) &&
                          with_device_errors<bool>(w.drive, false, [&] {
                              return w.medium->find_subdir(dir, name11, &sub);
                          });
            }
            if (entered) {
                dir.push_back(std::move(sub));
                levels.emplace_back();
                find_subdirs(w, dir, &levels.back());
            }
            continue;  // else gone since the search found it
        }
        list_files(w, dir);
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
