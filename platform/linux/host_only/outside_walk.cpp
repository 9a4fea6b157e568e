// The host's view of a whole drive, for --list: the drive's own searches
// from its root, with none of DOS's limits. The drive decides what each
// directory shows (the same listings, attributes and per-entry rules as
// the DOS view's searches); only the path length and the depth that a
// current directory may have play no part, since no directory is made
// current. Each directory is searched once: its subdirectories' names are
// kept and, up to kHeldFiles, its changed files' paths, which are told
// once the walk is back up from everything below it; a directory with more
// is searched for its files again then. Nothing of a search itself is held
// across a descent, so the number of levels is not bounded by the searches
// a drive keeps alive at once, nor by the call stack.

#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/host_only.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/dos_services/walk_errors.h"
#include "platform/shared/device_error.h"

namespace dos::host {
namespace {

using shared::with_device_errors;

struct OutsideWalk {
    int16_t drive;
    Drive* medium;
    HostNames* whole;  // the drive's host names, which search a whole directory in one call
    bool (*enters)(const ffblk*);
    bool (*wanted)(const ffblk*);
    void (*found)(const std::string&, uint32_t);
};

// Changed files a directory holds for the walk while it is below it, at
// most; past it they are searched for again on the way up.
constexpr size_t kHeldFiles = 4096;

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

// Runs `each(rec, host_name)` for every entry of a search of `dir` (the
// host name empty where the drive gives none); a device error met here
// names this directory.
template <typename Each>
void search(const OutsideWalk& w, const DirPath& dir, uint8_t attrib, Each&& each)
{
    WalkRead walk_read(true, &dir);
    if (w.whole) {
        struct Sink final : HostNames::EntrySink {
            Each& each;
            explicit Sink(Each& e) : each(e) {}
            void entry(const ffblk& rec, std::string_view host_name) override
            {
                each(rec, host_name);
            }
        } sink(each);
        with_device_errors<bool>(w.drive, false,
                                 [&] { return w.whole->search_whole(dir, attrib, sink); });
        return;
    }
    ffblk rec;
    start_search(w, attrib, &rec);
    bool more =
        with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_first(dir, &rec); });
    while (more) {
        each(rec, std::string_view());
        more = with_device_errors<bool>(w.drive, false, [&] { return w.medium->find_next(&rec); });
    }
}

// What the walk keeps of a directory while it is below it. A level's room
// is kept for the next directory at its depth. The directory's host path
// is kept once for all levels (Walk::prefix), each level knowing its
// length, so that what a level holds does not grow with the depth.
struct Level {
    size_t prefix_len = 0;          // of its host path and a '/' in Walk::prefix
    std::vector<DirLevel> subdirs;  // to enter, in the drive's order (host names where given)
    size_t next = 0;                // the next of them to enter
    std::string files;              // its changed files, each ended by a NUL: host names where
                                    // the drive gives them, else whole paths
    std::vector<uint32_t> sizes;    // their sizes, in the same order
    size_t held = 0;                // files held
    bool files_again = false;       // more than kHeldFiles: searched for again

    // Empties the level for the next directory at its depth, keeping its
    // room unless a wide directory grew it: that room would stay held, unused,
    // while the walk is below a narrow one (the wide directory's next
    // sibling, say, which takes the same level).
    void clear()
    {
        prefix_len = 0;
        release_if_wide(&subdirs, kKeptLevelBytes / sizeof(DirLevel));
        next = 0;
        release_if_wide(&files, kKeptLevelBytes);
        release_if_wide(&sizes, kKeptLevelBytes / sizeof(uint32_t));
        held = 0;
        files_again = false;
    }

  private:
    static constexpr size_t kKeptLevelBytes = 16 * 1024;  // room a level keeps, each of its lists

    template <typename List>
    static void release_if_wide(List* list, size_t kept)
    {
        list->clear();
        if (list->capacity() > kept) {
            list->shrink_to_fit();
        }
    }
};

// The host path of the directory the walk is in and a '/', where the
// drive gives host names: each level's is the first prefix_len bytes.
struct Walk {
    std::string prefix;
};

// The path of a changed file that a search of `dir` has just found, in
// `*path`; empty when it is gone since the search found it.
void path_of(const OutsideWalk& w, const DirPath& dir, const Walk& walk, const ffblk& rec,
             std::string_view host_name, std::string* path)
{
    if (!host_name.empty()) {
        path->assign(walk.prefix).append(host_name);
    } else {
        *path = outside_path(w.drive, dir, &rec);
    }
}

void tell(const OutsideWalk& w, const std::string& path, uint32_t size)
{
    if (!path.empty()) {
        w.found(path, size);
    }
}

// The one search of a directory. Its changed files are told at once when
// the drive has handed every subdirectory first and there is none to
// enter; else they are held for the way up. `path` is room for a path.
void read_dir(const OutsideWalk& w, const DirPath& dir, bool below, Walk* walk, Level* level,
              std::string* path)
{
    if (w.whole && below) {
        walk->prefix.append(dir.back().host_name) += '/';
    } else if (w.whole) {
        walk->prefix = w.medium->outside_path(dir, nullptr);
        if (walk->prefix.empty() || walk->prefix.back() != '/') {
            walk->prefix += '/';
        }
    }
    level->prefix_len = walk->prefix.size();
    search(w, dir, FA_DIREC, [&](const ffblk& rec, std::string_view host_name) {
        if (rec.ff_attrib & FA_DIREC) {
            if (w.enters(&rec)) {
                level->subdirs.push_back(DirLevel{rec.ff_name, std::string(host_name)});
            }
            return;
        }
        if (level->files_again || !w.wanted(&rec)) {
            return;
        }
        path_of(w, dir, *walk, rec, host_name, path);
        if (w.whole && level->subdirs.empty()) {
            tell(w, *path, rec.ff_fsize);
        } else if (level->held < kHeldFiles) {
            if (!path->empty()) {
                level->files.append(w.whole ? host_name : std::string_view(*path)) += '\0';
                level->sizes.push_back(rec.ff_fsize);
                level->held++;
            }
        } else {
            level->files.clear();
            level->files.shrink_to_fit();
            level->sizes.clear();
            level->sizes.shrink_to_fit();
            level->files_again = true;
        }
    });
}

// The directory's own files, once everything below it is listed: those
// held, else a second search. The walk's prefix is this directory's.
void list_files(const OutsideWalk& w, const DirPath& dir, const Walk& walk, const Level& level,
                std::string* path)
{
    if (!level.files_again) {
        size_t n = 0;
        for (size_t at = 0; at < level.files.size(); n++) {
            size_t end = level.files.find('\0', at);
            path->assign(w.whole ? walk.prefix : std::string()).append(level.files, at, end - at);
            tell(w, *path, level.sizes[n]);
            at = end + 1;
        }
        return;
    }
    search(w, dir, 0, [&](const ffblk& rec, std::string_view host_name) {
        if (!(rec.ff_attrib & FA_DIREC) && w.wanted(&rec)) {
            path_of(w, dir, walk, rec, host_name, path);
            tell(w, *path, rec.ff_fsize);
        }
    });
}

// One step down: the subdirectory's level as the drive gave it with its
// host name (taken from `found`), else looked up by its short name.
bool step_into(const OutsideWalk& w, const DirPath& dir, DirLevel* found, DirLevel* sub)
{
    if (!found->host_name.empty()) {
        *sub = std::move(*found);
        return true;
    }
    char name11[11];
    WalkRead step(true, &dir, found->name.c_str());  // a device error names the subdirectory
    return parse_name11(found->name, false, name11) &&
           with_device_errors<bool>(w.drive, false,
                                    [&] { return w.medium->find_subdir(dir, name11, sub); });
}

// The walk from the root, depth first and post-order. It keeps its levels
// in a list of its own rather than on the call stack, since a tree (or a
// crafted image) may be many thousands of levels deep.
void walk_tree(const OutsideWalk& w)
{
    DirPath dir;
    Walk walk;
    std::vector<Level> levels(1);
    size_t depth = 1;  // levels in use; those past it keep their room
    std::string path;
    read_dir(w, dir, false, &walk, &levels[0], &path);
    while (depth > 0) {
        Level& top = levels[depth - 1];
        if (top.next < top.subdirs.size()) {
            DirLevel sub;
            if (step_into(w, dir, &top.subdirs[top.next++], &sub)) {
                dir.push_back(std::move(sub));
                if (depth == levels.size()) {
                    levels.emplace_back();
                }
                levels[depth].clear();
                read_dir(w, dir, true, &walk, &levels[depth], &path);
                depth++;
            }
            continue;  // else gone since the search found it
        }
        list_files(w, dir, walk, top, &path);
        depth--;
        if (!dir.empty()) {
            dir.pop_back();
        }
        if (depth > 0) {
            walk.prefix.resize(levels[depth - 1].prefix_len);
        }
    }
}

}  // namespace
}  // namespace dos::host

namespace host_only {

bool walk_outside(int16_t drive, bool (*enters)(const dos::ffblk*),
                  bool (*wanted)(const dos::ffblk*),
                  void (*found)(const std::string& path, uint32_t size))
{
    dos::host::DriveSlot* slot = dos::host::drive_slot(drive);
    if (!slot) {
        return true;  // no drive: nothing to walk
    }
    dos::host::Drive* medium = slot->drive.get();
    dos::host::OutsideWalk w{drive, medium, medium->host_names(), enters, wanted, found};
    bool ready = dos::shared::with_device_errors<bool>(drive, false, [&] {
        w.medium->check_medium();
        return true;
    });
    if (ready) {
        dos::host::walk_tree(w);
    }
    return true;
}

}  // namespace host_only
