// Host-directory drives: the medium check, and the policy of where a
// directory's listing comes from (kept, read ahead, or read now).

#include "platform/host/hostdir/host_drive.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/host/drive/reasons.h"
#include "platform/host/hostdir/errors.h"
#include "platform/host/hostdir/listing_pool.h"
#include "platform/host/hostdir/read_ahead.h"

namespace dos::host {

HostDrive::HostDrive(std::string root, ChangeRule rule) : root_(std::move(root)), rule_(rule)
{
    while (root_.size() > 1 && root_.back() == '/') {
        root_.pop_back();
    }
}

HostDrive::~HostDrive()
{
    close_dirs(0);
}

// A drive's root that is missing or no directory is a drive without its
// medium (an unmounted stick, an empty card reader): not ready. Every
// directory shown is on the root's file system, so one look at the file
// system tells where all its attributes come from.
void HostDrive::check_medium()
{
    medium_by_search_ = false;
    medium_ready_ = false;
    struct stat st;
    int rc = stat(root_.c_str(), &st);
    int err = errno;
    if (rc != 0 || !S_ISDIR(st.st_mode) || st.st_dev != root_dev_) {
        close_dirs(0);  // what the held directories lead to is gone, or another medium's
    }
    if (rc != 0) {
        note_drive_errno(root_, err);
        throw_if_device_error(err, 0);
        throw DeviceError{2, 0};
    }
    if (!S_ISDIR(st.st_mode)) {
        note_drive_problem(root_, "is not a directory");
        throw DeviceError{2, 0};
    }
    root_dev_ = st.st_dev;
    if (source_dev_ != root_dev_) {
        struct statfs fs;
        source_ = statfs(root_.c_str(), &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC
                      ? AttribSource::kFatIoctl
                      : AttribSource::kXattr;
        source_dev_ = root_dev_;
    }
    medium_ready_ = true;
}

// A step from the current directory reads nothing that the search before
// it did not read, so it goes by that search's check while it found the
// medium: the walk changes directory twice for each directory it searches.
void HostDrive::check_medium_kept()
{
    if (!medium_ready_) {
        check_medium();
    }
}

// A search of the current directory looks at that directory first, on a
// path through the root: while the last check found the medium, that look
// checks it again (see stat_dir), one look at the root fewer per search.
void HostDrive::check_medium_by_search()
{
    if (!medium_ready_) {
        check_medium();
        return;
    }
    medium_by_search_ = true;
}

std::string HostDrive::host_path(const DirPath& dir) const
{
    std::string path = root_;
    for (const DirLevel& level : dir) {
        if (path.back() != '/') {
            path += '/';
        }
        path += level.host_name;
    }
    return path;
}

// The helpers, started at the first search that asks for subdirectories;
// none on a machine with one core.
ReadAhead* HostDrive::read_ahead()
{
    if (!read_ahead_tried_) {
        read_ahead_tried_ = true;
        int helpers = ReadAhead::helpers_for_cores();
        if (helpers > 0 && !root_.empty() && root_[0] == '/') {
            read_ahead_ = std::make_unique<ReadAhead>(helpers);
        }
    }
    return read_ahead_.get();
}

// Length of the DOS path of `dir` below the root.
static size_t dos_length(const DirPath& dir)
{
    size_t len = 0;
    for (const DirLevel& level : dir) {
        len += level.name.size() + (len ? 1 : 0);
    }
    return len;
}

// Reads a directory in the DOS view: the entries the drive shows, sorted
// by host name, with their short names; with `detailed`, also attributes,
// dates and sizes. Null when the directory cannot be read. With `reuse`, a
// fresh listing kept in the pool for the unchanged directory does instead.
// With `ahead` (a search that asks for subdirectories, as the walk's
// does), the listing a helper read ahead does as well, and the helpers go
// on to read the subdirectories, where a walk goes next.
std::shared_ptr<const Listing> HostDrive::load(const DirPath& dir, bool detailed, bool reuse,
                                               bool ahead)
{
    bool verify = medium_by_search_;
    medium_by_search_ = false;
    std::string path = host_path(dir);
    ReadAhead* helpers = detailed ? read_ahead() : read_ahead_.get();
    bool from_helpers = ahead && detailed && helpers;
    std::shared_ptr<const Listing> listing;
    if (from_helpers || (reuse && listing_pool().may_hold(path))) {
        // A listing kept or read ahead serves while the directory is
        // unchanged: its status tells.
        struct stat st;
        if (!stat_dir(dir, path, verify, &st)) {
            return nullptr;
        }
        verify = false;
        DirStamp stamp = stamp_of(st);
        if (from_helpers) {
            listing = helpers->take(path, stamp, listing_pool().reuse_window_ms);
        }
        if (!listing && reuse) {
            listing = listing_pool().find_fresh(stamp);
        }
    }
    if (!listing) {
        listing = read_now(dir, path, detailed, verify, helpers);
    }
    if (from_helpers && listing) {
        // Below any directory lie subdirectories, read in full.
        helpers->listed(path, dos_length(dir), *listing,
                        ReadHow{true, root_dev_, source_, true, rule_});
    }
    return listing;
}

// The status of the directory at `path`, when it is one the drive shows.
// With `verify`, this look stands in for the search's medium check: what
// it cannot find, or finds on another file system, is checked at the root.
bool HostDrive::stat_dir(const DirPath& dir, const std::string& path, bool verify, struct stat* st)
{
    auto look = [&] {
        const char* name;
        int at = parent_fd(dir, path, &name);
        return fstatat(at, name, st, dir.empty() ? 0 : AT_SYMLINK_NOFOLLOW);
    };
    int rc = look();
    if (verify && (rc != 0 || !S_ISDIR(st->st_mode) || st->st_dev != root_dev_)) {
        check_medium();
        rc = look();
    }
    if (rc != 0) {
        throw_if_device_error(errno, 2);
        return false;
    }
    return S_ISDIR(st->st_mode) && st->st_dev == root_dev_;
}

// Opens and reads the directory at `path`. Opening comes first: what the
// open refuses is looked at afterwards, so that a directory that is gone,
// a link or a file is passed over as the status shows it and only one the
// drive shows but cannot read is noted.
std::shared_ptr<const Listing> HostDrive::read_now(const DirPath& dir, const std::string& path,
                                                   bool detailed, bool verify, ReadAhead* helpers)
{
    const char* name;
    int at = parent_fd(dir, path, &name);
    int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (dir.empty() ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        int open_errno = errno;
        struct stat st;
        if (!stat_dir(dir, path, verify, &st)) {
            return nullptr;
        }
        note_unsearched_errno(path, open_errno);
        throw_if_device_error(open_errno, 2);
        return nullptr;
    }
    std::shared_ptr<const Listing> listing;
    struct stat dir_st;
    bool ok = fstat(fd, &dir_st) == 0 && S_ISDIR(dir_st.st_mode);
    if (ok && verify && dir_st.st_dev != root_dev_) {
        try {
            check_medium();
        } catch (...) {
            close(fd);
            throw;
        }
    }
    if (ok && dir_st.st_dev == root_dev_) {
        ReadHow how{!dir.empty(), root_dev_, source_, detailed, rule_};
        try {
            listing = read_listing(fd, path, dir_st, how, helpers);
        } catch (...) {
            close(fd);
            throw;
        }
    }
    if (listing) {
        hold_dir(path, fd);
    } else {
        close(fd);
    }
    return listing;
}

// True when `dir` is `path` or one of the directories above it.
static bool leads_to(const std::string& dir, const std::string& path)
{
    if (path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) {
        return false;
    }
    return path.size() == dir.size() || dir.back() == '/' || path[dir.size()] == '/';
}

// The directory to look up `dir` from, and the name to look up there: the
// parent held open when there is one (a lookup of one name), else the
// whole path. Held directories that do not lead to `dir` are let go.
int HostDrive::parent_fd(const DirPath& dir, const std::string& path, const char** name)
{
    while (!held_.empty() && !leads_to(held_.back().path, path)) {
        close_dirs(held_.size() - 1);
    }
    *name = path.c_str();
    if (dir.empty() || held_.empty()) {
        return AT_FDCWD;
    }
    const std::string& last = dir.back().host_name;
    const std::string& parent = held_.back().path;
    size_t sep = parent.back() == '/' ? 0 : 1;
    if (parent.size() + sep + last.size() != path.size()) {
        return AT_FDCWD;  // the parent itself is not held
    }
    *name = path.c_str() + parent.size() + sep;
    return held_.back().fd;
}

// Keeps the descriptor of the directory just read at `path` open, for the
// lookups of its subdirectories; the directories held lead to it.
void HostDrive::hold_dir(const std::string& path, int fd)
{
    while (!held_.empty() && (held_.back().path == path || !leads_to(held_.back().path, path))) {
        close_dirs(held_.size() - 1);
    }
    held_.push_back(HeldDir{path, fd});
}

// Lets go of the held directories from the `keep`th on.
void HostDrive::close_dirs(size_t keep)
{
    while (held_.size() > keep) {
        close(held_.back().fd);
        held_.pop_back();
    }
}

}  // namespace dos::host
