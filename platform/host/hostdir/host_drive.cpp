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

HostDrive::~HostDrive() = default;

// A drive's root that is missing or no directory is a drive without its
// medium (an unmounted stick, an empty card reader): not ready. Every
// directory shown is on the root's file system, so one look at the file
// system tells where all its attributes come from.
void HostDrive::check_medium()
{
    medium_ready_ = false;
    struct stat st;
    if (stat(root_.c_str(), &st) != 0) {
        note_drive_errno(root_, errno);
        throw_if_device_error(errno, 0);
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
    std::string path = host_path(dir);
    struct stat st;
    if ((dir.empty() ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) {
        throw_if_device_error(errno, 2);
        return nullptr;
    }
    if (!S_ISDIR(st.st_mode) || st.st_dev != root_dev_) {
        return nullptr;
    }
    DirStamp stamp = stamp_of(st);
    ReadAhead* helpers = detailed ? read_ahead() : read_ahead_.get();
    ReadHow how{!dir.empty(), root_dev_, source_, detailed, rule_};
    std::shared_ptr<const Listing> listing;
    if (ahead && detailed && helpers) {
        listing = helpers->take(path, stamp, listing_pool().reuse_window_ms);
    }
    if (!listing && reuse) {
        listing = listing_pool().find_fresh(stamp);
    }
    if (!listing) {
        int fd = ::open(path.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | (dir.empty() ? 0 : O_NOFOLLOW));
        if (fd < 0) {
            note_unsearched_errno(path, errno);
            throw_if_device_error(errno, 2);
            return nullptr;
        }
        struct stat dir_st;
        if (fstat(fd, &dir_st) == 0 && dir_st.st_dev == root_dev_) {
            try {
                listing = read_listing(fd, path, dir_st, how, helpers);
            } catch (...) {
                close(fd);
                throw;
            }
        }
        close(fd);
    }
    if (ahead && detailed && helpers && listing) {
        // Below any directory lie subdirectories, read in full.
        helpers->listed(path, dos_length(dir), *listing,
                        ReadHow{true, root_dev_, source_, true, rule_});
    }
    return listing;
}

}  // namespace dos::host
