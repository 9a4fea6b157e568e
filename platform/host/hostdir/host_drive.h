// A drive over a host directory: one file system, seen as DOS sees a disk.
// Entries on another mounted file system are not shown (as find -xdev);
// symbolic links to regular files show as those files; links to
// directories, dangling links and special files are not shown, so no walk
// can loop or leave the drive. A subdirectory begins with "." and "..", as
// on a DOS disk; the root has neither. Entries come sorted by host name.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/host/drive/drive.h"
#include "platform/host/hostdir/dos_attr.h"
#include "platform/host/hostdir/listing_pool.h"

namespace dos::host {

// How to read one directory, on whichever thread reads it.
struct ReadHow {
    bool subdirectory;    // below the root: it begins with "." and ".."
    dev_t root_dev;       // the drive's file system; entries elsewhere are not shown
    AttribSource source;  // where attribute bytes come from
    bool lend_cwd;        // may lend the directory as the working directory (one thread only)
    ChangeRule rule;      // the archive and hidden bits where nothing is stored
};

// Reads the directory open as `fd` (host path `path`, status `dir_st`)
// into a listing; throws DeviceError where the kernel reports one.
std::shared_ptr<Listing> read_entries(int fd, const std::string& path, const struct stat& dir_st,
                                      const ReadHow& how, bool detailed);

// A directory to read ahead of a walk: its host path, the length of its
// DOS path below the root, and its depth (1 for a directory of the root).
struct AheadDir {
    std::string path;
    size_t dos_len;
    int depth;
};

// Depths a walk from the root searches: 0 (the root) to 14.
constexpr int kWalkDepth = 15;

// The subdirectories of `dir`, listed as `listing`, that a walk from the
// root enters and searches: plain directories whose names do not begin
// with a dot, whose DOS path can be made current, above the depth limit.
std::vector<AheadDir> subdirs_ahead(const AheadDir& dir, const Listing& listing);

class HostDrive : public Drive {
  public:
    // `rule` decides the archive bit of files that carry no stored one.
    explicit HostDrive(std::string root, ChangeRule rule = {});

    void check_medium() override;
    bool find_subdir(const DirPath& dir, const char name[11], DirLevel* out) override;
    bool find_first(const DirPath& dir, ffblk* rec) override;
    bool find_next(ffblk* rec) override;
    std::unique_ptr<File> open(const DirPath& dir, const char name[11]) override;

    std::string host_root() const override { return root_; }
    bool find_host_subdir(const DirPath& dir, const std::string& host_name, DirLevel* out) override;
    bool find_host_name(const DirPath& dir, std::string_view host_name, char name11[11]) override;
    std::string outside_path(const DirPath& dir, const ffblk* found) override;  // outside_path.cpp

  private:
    std::string host_path(const DirPath& dir) const;
    std::shared_ptr<const Listing> load(const DirPath& dir, bool detailed, bool reuse, bool ahead);
    void read_ahead(const DirPath& dir, const std::string& path, const Listing& listing);
    const Listing* names_of(const DirPath& dir);
    const HostEntry* lookup(const DirPath& dir, const char name[11], bool want_dir);

    std::shared_ptr<struct NameIndex> name_index_;  // outside_path's lookup by short name
    std::string root_;
    ChangeRule rule_;     // what counts as changed where nothing is stored
    dev_t root_dev_ = 0;  // file system of the root, at the last medium check
    std::shared_ptr<const Listing> lookup_cache_;  // the last listing loaded for a path lookup
    dev_t source_dev_ = 0;                         // the file system source_ was taken from
    AttribSource source_ = AttribSource::xattr;    // where its attribute bytes come from
};

}  // namespace dos::host
