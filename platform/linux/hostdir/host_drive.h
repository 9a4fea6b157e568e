// A drive over a host directory: one file system, seen as DOS sees a disk.
// Entries on another mounted file system are not shown (as find -xdev);
// symbolic links to regular files show as those files; links to
// directories, dangling links and special files are not shown, so no walk
// can loop or leave the drive. A subdirectory begins with "." and "..", as
// on a DOS disk; the root has neither. Entries come sorted by host name.
//
// The drive's parts: the reader of one directory (dir_reader.h), the
// policy of reuse and read-ahead (host_drive.cpp), lookups by name and
// their cache (lookup.cpp), the search protocol in ff_reserved
// (host_search.cpp), and the helpers that read ahead of a walk
// (read_ahead.h), which the drive owns. Live searches' and recent
// listings are kept in the pool (listing_pool.h) the drive is given.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/drive/drive.h"
#include "platform/linux/entry_rules/dos_attr.h"
#include "platform/linux/listings/beneath.h"
#include "platform/linux/listings/dir_reader.h"
#include "platform/linux/listings/listing.h"

namespace dos::host {

class ListingPool;
class ReadAhead;

class HostDrive : public Drive, public HostNames {
  public:
    // `pool` keeps the listings of its searches and must outlive the
    // drive; `rule` decides the archive bit of files that carry no stored
    // one.
    HostDrive(std::string root, ListingPool& pool, ChangeRule rule = {});
    ~HostDrive() override;

    void check_medium() override;
    void check_medium_kept() override;
    void check_medium_by_search() override;
    bool find_subdir(const DirPath& dir, const char name[11], DirLevel* out) override;
    bool find_first(const DirPath& dir, ffblk* rec) override;
    bool find_next(ffblk* rec) override;
    std::unique_ptr<File> open(const DirPath& dir, const char name[11]) override;

    bool find_host_name(const DirPath& dir, std::string_view host_name, char name11[11]) override;
    HostNames* host_names() override { return this; }
    std::string outside_path(const DirPath& dir, const ffblk* found) override;  // outside_path.cpp

    std::string host_root() const override { return root_; }
    bool find_host_subdir(const DirPath& dir, const std::string& host_name, DirLevel* out) override;
    bool search_whole(const DirPath& dir, uint8_t attrib, EntrySink& sink) override;

    // The read-ahead, once the first search that asks for subdirectories
    // has started it; null before, and where there are no helpers.
    const ReadAhead* started_read_ahead() const { return read_ahead_.get(); }

  private:
    struct HeldDir;
    std::string host_path(const DirPath& dir) const;
    // What the helpers read next from a listing that a search loads: nothing
    // (a lookup's listing), the subdirectories a DOS walk enters, or every
    // subdirectory a walk of the whole tree enters, however deep.
    enum class Ahead { kNone, kDosWalk, kWholeTree };
    std::shared_ptr<const Listing> load(const DirPath& dir, bool detailed, bool reuse, Ahead ahead);
    ReadHow read_how(bool subdirectory, bool detailed, Ahead ahead) const;
    bool stat_dir(const DirPath& dir, const std::string& path, bool verify, struct stat* st);
    bool status_from_parent(const std::string& parent, const char* name, struct stat* st) const;
    std::shared_ptr<const Listing> read_now(const DirPath& dir, const std::string& path,
                                            bool detailed, bool verify, Ahead ahead,
                                            ReadAhead* helpers);
    int open_now(const DirPath& dir, const std::string& path, const char** name);
    void stop_read_ahead();
    int parent_fd(const DirPath& dir, const std::string& path, const char** name);
    int held_fd(const std::string& path);
    size_t depth_of(const std::string& path) const;
    void thin_held();
    void hold_dir(const std::string& path, DirRef fd, time_t mtime);
    const HeldDir* held_at(const std::string& path) const;
    void tell_problems(const Listing& listing, bool walk);
    void note_unsearchable(const std::string& path, int err);
    void close_dirs(size_t keep);
    ReadAhead* read_ahead();
    const Listing* names_of(const DirPath& dir);
    const HostEntry* lookup(const DirPath& dir, const char name[11], bool want_dir,
                            const Listing** in);

    std::shared_ptr<struct NameIndex> name_index_;  // outside_path's lookup by short name
    ListingPool& pool_;
    std::string root_;
    ChangeRule rule_;                // what counts as changed where nothing is stored
    dev_t root_dev_ = 0;             // file system of the root, at the last medium check
    uint64_t root_mnt_ = 0;          // the mount of the root then (0: the kernel does not tell)
    ino_t root_ino_ = 0;             // the root directory itself then
    bool medium_read_ = false;       // a directory was read from that mount: it is the medium
    int64_t checked_ms_ = 0;         // when a medium check last looked at the root
    bool medium_ready_ = false;      // the last medium check found the root
    bool medium_by_search_ = false;  // the next load checks the medium (check_medium_by_search)
    dev_t source_dev_ = 0;           // the file system source_ was taken from
    AttribSource source_ = AttribSource::kXattr;   // where its attribute bytes come from
    std::shared_ptr<const Listing> lookup_cache_;  // the last listing loaded for a lookup
    std::unique_ptr<ReadAhead> read_ahead_;        // started at the first walk-like search
    // Directories from the root to the last one read, held open (the root
    // first, then some of those below it, a number that grows with the
    // logarithm of the depth: see keeps() in host_drive.cpp), so that every
    // directory below the root is looked up by its name in its parent, or
    // opened beneath the nearest one above it that is held, never along a
    // whole path.
    struct HeldDir {
        std::string path;
        size_t depth;  // levels below the root
        DirRef fd;
        bool mtime_known = false;  // read here: its modification time then
        time_t mtime = 0;
        // Its listing, in a walk of the whole tree, for its subdirectories'
        // status; only a small one (kHeldListingBytes).
        std::shared_ptr<const Listing> listing = nullptr;
    };
    static constexpr size_t kHeldListingBytes = 16 * 1024;
    void keep_for_subdirs(const std::string& path, const std::shared_ptr<const Listing>& listing);
    std::vector<HeldDir> held_;
    bool read_ahead_tried_ = false;
    static constexpr int64_t kRecheckMs = 50;
};

}  // namespace dos::host
