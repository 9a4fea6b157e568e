// Host-directory drives: the medium check, and the policy of where a
// directory's listing comes from (kept, read ahead, or read now).

#include "platform/linux/hostdir/host_drive.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

#include "platform/linux/listings/beneath.h"
#include "platform/linux/listings/errors.h"
#include "platform/linux/listings/listing_pool.h"
#include "platform/linux/read_ahead/read_ahead.h"
#include "platform/linux/read_ahead/walk_guess.h"
#include "platform/linux/report/reasons.h"

namespace dos::host {

// The path of the directory that holds the entry `name` of `path`, a
// pointer into `path` at its last name.
static std::string parent_path(const std::string& path, const char* name)
{
    size_t name_at = static_cast<size_t>(name - path.c_str());
    return path.substr(0, name_at > 1 ? name_at - 1 : 1);
}

HostDrive::HostDrive(std::string root, ListingPool& pool, ChangeRule rule)
    : pool_(pool), root_(std::move(root)), rule_(rule)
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
// medium (an unmounted stick, an empty card reader): not ready. Once a
// directory has been read from it, the medium is the mount the root was
// on then: a root whose mount is gone (unmounted, even lazily) or replaced
// by another is not ready either, for the rest of the run, since what the
// walk read and holds belongs to the mount it found. Every directory shown
// is on the root's file system, so one look at the file system tells
// where all its attributes come from.
void HostDrive::check_medium()
{
    medium_by_search_ = false;
    medium_ready_ = false;
    checked_ms_ = monotonic_ms();
    EntryStat es;
    bool found = stat_entry(AT_FDCWD, root_.c_str(), true, &es);
    int err = errno;
    const struct stat& st = es.st;
    bool same = found && S_ISDIR(st.st_mode) && st.st_dev == root_dev_ && es.mnt_id == root_mnt_;
    if (!same || st.st_ino != root_ino_) {
        close_dirs(0);  // what the held directories lead to is gone, or another medium's
    }
    if (!found) {
        note_drive_errno(root_, err);
        throw_if_device_error(err, 0);
        throw DeviceError{2, 0};
    }
    if (!S_ISDIR(st.st_mode)) {
        note_drive_problem(root_, "is not a directory");
        throw DeviceError{2, 0};
    }
    if (medium_read_ && (st.st_dev != root_dev_ || es.mnt_id != root_mnt_)) {
        note_drive_problem(root_,
                           "cannot be used: its mount was unmounted or replaced during the run");
        throw DeviceError{2, 0};
    }
    root_dev_ = st.st_dev;
    root_mnt_ = es.mnt_id;
    root_ino_ = st.st_ino;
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

// A search of the current directory looks at that directory first: while
// the last check found the medium, that look checks it again (see
// stat_dir), one look at the root fewer per search. The look goes through
// directories held open, which a lazy unmount leaves readable, so the
// root itself is looked at again whenever kRecheckMs have passed since
// the last look: after any wait for a key, and a few times a second
// during a walk.
void HostDrive::check_medium_by_search()
{
    if (!medium_ready_ || monotonic_ms() - checked_ms_ >= kRecheckMs) {
        check_medium();
        return;
    }
    medium_by_search_ = true;
}

std::string HostDrive::host_path(const DirPath& dir) const
{
    size_t len = root_.size();
    for (const DirLevel& level : dir) {
        len += 1 + level.host_name.size();
    }
    std::string path;
    path.reserve(len);
    path = root_;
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
            if (read_ahead_->max_helpers() == 0) {
                read_ahead_.reset();  // none could be started: the walk reads alone
            }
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
// With `ahead` (a search that asks for subdirectories, as a walk's does),
// the listing a helper read ahead does as well, and the helpers go on to
// read the subdirectories, where a walk goes next. A walk of the whole
// tree steps by host names and asks for no short name or date, so its
// listings have none (ReadHow::dos_view). What the listing could not look
// at is told, however it was had.
std::shared_ptr<const Listing> HostDrive::load(const DirPath& dir, bool detailed, bool reuse,
                                               Ahead ahead)
{
    bool verify = medium_by_search_;
    medium_by_search_ = false;
    std::string path = host_path(dir);
    ReadAhead* helpers = detailed ? read_ahead() : read_ahead_.get();
    bool from_helpers =
        ahead != Ahead::kNone && detailed && helpers && path.size() <= ReadAhead::kMaxPathAhead;
    std::shared_ptr<const Listing> listing;
    // A walk of the whole tree takes what a helper read, young, with no
    // look at the directory first: the helper opened it beneath its parent,
    // as the walk would, and one moved or replaced since is one that
    // changed during the walk. Elsewhere a listing kept or read ahead
    // serves while the directory is unchanged: its status tells.
    bool unlooked = from_helpers && ahead == Ahead::kWholeTree;
    DirStamp stamp;
    bool stamped = false;
    if (!unlooked && (from_helpers || (reuse && pool_.may_hold(path)))) {
        struct stat st;
        if (!stat_dir(dir, path, verify, &st)) {
            return nullptr;
        }
        verify = false;
        stamp = stamp_of(st);
        stamped = true;
    }
    if (from_helpers) {
        DirRef fd;
        listing = helpers->take(path, stamped ? &stamp : nullptr, pool_.reuse_window_ms, &fd);
        if (listing && !listing->dos_view && ahead != Ahead::kWholeTree) {
            listing = nullptr;  // read for a walk of the whole tree: no short names
        }
        if (listing && fd) {
            hold_dir(path, std::move(fd), listing->stamp.mtime.tv_sec);
        }
    }
    if (!listing && stamped && reuse) {
        listing = pool_.find_fresh(stamp);
    }
    if (!listing) {
        // A walk of the whole tree steps into a subdirectory by the name
        // its parent's search gave: one whose name is gone since then was
        // removed or renamed away, and is passed over as a file gone since
        // its search is.
        listing = read_now(dir, path, detailed, verify, ahead, helpers);
        if (helpers && !read_ahead_) {
            helpers = nullptr;  // stopped to free descriptors for the walk
            from_helpers = false;
        }
    }
    if (!listing) {
        return nullptr;
    }
    if (ahead == Ahead::kWholeTree) {
        keep_for_subdirs(path, listing);
    }
    tell_problems(*listing, ahead != Ahead::kNone);
    if (from_helpers) {
        // Below any directory lie subdirectories, read in full. A listing
        // whose directory is not held (a helper found nothing below it to
        // read) leaves the helpers nothing to open.
        const HeldDir* held = held_at(path);
        size_t dos_len = ahead == Ahead::kWholeTree ? kWholeTree : dos_length(dir);
        helpers->listed(path, dos_len, *listing, read_how(true, true, ahead),
                        held ? held->fd : nullptr);
    }
    return listing;
}

// How this drive reads a directory: below the root or its root, with or
// without attributes, for a load that reads ahead as `ahead` says (a walk
// of the whole tree asks for no short name or date).
ReadHow HostDrive::read_how(bool subdirectory, bool detailed, Ahead ahead) const
{
    ReadHow how{subdirectory, root_dev_, root_mnt_, source_, detailed, rule_};
    how.dos_view = ahead != Ahead::kWholeTree;
    return how;
}

// Tells what a listing could not look at: entries whose status could not
// be had (the directory cannot be searched), and stored attributes that
// could not be read, with what the listing made of those entries; and,
// for a walk's search (`walk`), the mount points it passes over, which
// only a list leaves out (a lookup of a catalog does not).
void HostDrive::tell_problems(const Listing& listing, bool walk)
{
    if ((!walk || listing.mounts.empty()) && listing.stat_errno == 0 && listing.unread.empty()) {
        return;  // nothing to tell, as for almost every directory
    }
    std::string prefix = listing.path.back() == '/' ? listing.path : listing.path + '/';
    for (size_t k = 0; walk && k < listing.mounts.size(); k++) {
        note_mount_point(prefix + (listing.names.data() + listing.mounts[k]));
    }
    if (listing.stat_errno != 0) {
        note_unsearched_errno(listing.path, listing.stat_errno, "cannot be searched");
    }
    for (const Unread& u : listing.unread) {
        const char* done = u.is_dir ? "searched as a plain directory" : "listed as changed";
        note_unsearched_errno(prefix + (listing.names.data() + u.name_at), u.err,
                              "its stored attribute cannot be read", done);
    }
}

// The status of the directory at `path`, when it is one the drive shows.
// With `verify`, this look stands in for the search's medium check: what
// it cannot find, or finds on another file system, is checked at the root.
// A directory moved or replaced since the walk found it (gone, a link, no
// directory, another mount) is one that cannot be searched, and is told.
bool HostDrive::stat_dir(const DirPath& dir, const std::string& path, bool verify, struct stat* st)
{
    auto look = [&] {
        const char* name;
        int at = parent_fd(dir, path, &name);
        return at == -1 ? -1 : fstatat(at, name, st, dir.empty() ? 0 : AT_SYMLINK_NOFOLLOW);
    };
    int rc = look();
    if (verify && (rc != 0 || !S_ISDIR(st->st_mode) || st->st_dev != root_dev_)) {
        check_medium();
        rc = look();
    }
    if (rc != 0) {
        int err = errno;
        throw_if_device_error(err, 2);
        note_unsearchable(path, err);
        return false;
    }
    if (!S_ISDIR(st->st_mode) || st->st_dev != root_dev_) {
        note_unsearchable(path, S_ISDIR(st->st_mode) ? EXDEV : ENOTDIR);
        return false;
    }
    return true;
}

// Opens the directory at `path` beneath its parent (the root by its
// host path), its name within the parent left in `*name`; -1 with errno
// when it cannot.
int HostDrive::open_now(const DirPath& dir, const std::string& path, const char** name)
{
    int at = parent_fd(dir, path, name);
    if (at == -1) {
        return -1;
    }
    return dir.empty() ? ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                       : open_dir_beneath(at, *name);
}

// Ends the read-ahead for the rest of the run: its helpers stop, and what
// they hold is let go.
void HostDrive::stop_read_ahead()
{
    read_ahead_.reset();
    read_ahead_tried_ = true;
}

// Opens and reads the directory at `path`, beneath its parent. A medium
// that is gone is not ready; a directory the open refuses is told.
std::shared_ptr<const Listing> HostDrive::read_now(const DirPath& dir, const std::string& path,
                                                   bool detailed, bool verify, Ahead ahead,
                                                   ReadAhead* helpers)
{
    bool quiet_if_gone = ahead == Ahead::kWholeTree;
    // ENOENT: removed or renamed away since the walk found it, or since it
    // was opened.
    auto gone = [&](int err) { return quiet_if_gone && err == ENOENT && !dir.empty(); };
    const char* name = nullptr;
    int fd = open_now(dir, path, &name);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && read_ahead_) {
        // The descriptors the helpers hold are the walk's to have: they
        // stop, give theirs back, and the walk reads alone from here on.
        stop_read_ahead();
        helpers = nullptr;
        fd = open_now(dir, path, &name);
    }
    if (fd < 0) {
        int open_errno = errno;
        if (verify) {
            check_medium();
        }
        throw_if_device_error(open_errno, 2);
        if (!gone(open_errno)) {
            note_unsearchable(path, open_errno);
        }
        return nullptr;
    }
    auto ref = std::make_shared<const DirFd>(fd);
    std::shared_ptr<const Listing> listing;
    struct stat dir_st;
    std::string up = dir.empty() ? std::string() : parent_path(path, name);
    bool from_parent = !dir.empty() && status_from_parent(up, name, &dir_st);
    bool ok = from_parent || (fstat(fd, &dir_st) == 0 && S_ISDIR(dir_st.st_mode));
    if (ok && verify && dir_st.st_dev != root_dev_) {
        check_medium();
    }
    if (ok && dir_st.st_dev == root_dev_) {
        ReadHow how = read_how(!dir.empty(), detailed, ahead);
        how.status_from_parent = from_parent;
        const HeldDir* parent = dir.empty() ? nullptr : held_at(up);
        if (parent && parent->mtime_known) {
            how.parent_known = true;
            how.parent_mtime = parent->mtime;
        }
        int read_errno = 0;
        listing = read_listing(fd, path, dir_st, how, helpers, SIZE_MAX, &read_errno);
        if (!listing && !gone(read_errno)) {
            note_unsearched_errno(path, read_errno);
        }
    }
    if (listing) {
        medium_read_ = true;
        hold_dir(path, std::move(ref), listing->stamp.mtime.tv_sec);
    }
    return listing;
}

// The status of the subdirectory `name` of the directory at host path
// `parent` as the listing of a live search of the parent read it, taken
// before the subdirectory was opened; false where there is none.
bool HostDrive::status_from_parent(const std::string& parent, const char* name,
                                   struct stat* st) const
{
    if (!parent_status_usable()) {
        return false;
    }
    const HeldDir* held = held_at(parent);
    const Listing* above = held && held->listing ? held->listing.get() : pool_.find_live(parent);
    SubdirStatus sub;
    if (!above || !above->subdir(name, &sub)) {
        return false;
    }
    status_of_subdir(sub, root_dev_, st);
    return true;
}

// Tells that the directory at `path` cannot be searched, errno `err`
// saying why: a directory moved or replaced since the walk found it, or
// one that may not be read.
void HostDrive::note_unsearchable(const std::string& path, int err)
{
    if (moved_errno(err)) {
        note_unsearched(path, "cannot be searched: it was moved or replaced during the walk");
    } else {
        note_unsearched_errno(path, err, "cannot be read");
    }
}

// True when `dir` is `path` or one of the directories above it.
static bool leads_to(const std::string& dir, const std::string& path)
{
    if (path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) {
        return false;
    }
    return path.size() == dir.size() || dir.back() == '/' || path[dir.size()] == '/';
}

// The directory to look up `dir` in, and the name to look up there: for
// the root, its whole path; else the parent, held open, and one name.
// -1 with errno when the parent cannot be opened.
int HostDrive::parent_fd(const DirPath& dir, const std::string& path, const char** name)
{
    if (dir.empty()) {
        *name = root_.c_str();
        return AT_FDCWD;
    }
    *name = path.c_str() + path.size() - dir.back().host_name.size();
    return held_fd(parent_path(path, *name));
}

// Levels of the directory at `path` (the root or below it) below the root.
size_t HostDrive::depth_of(const std::string& path) const
{
    if (path.size() <= root_.size()) {
        return 0;
    }
    size_t depth = root_.back() == '/' ? 1 : 0;
    for (size_t i = root_.size(); i < path.size(); i++) {
        depth += path[i] == '/' ? 1 : 0;
    }
    return depth;
}

// Whether a directory `level` levels below the root stays held while the
// deepest one held is `deepest` levels below it: the root, the 16 just
// above the deepest (all of an ordinary tree, so that the read-ahead finds
// its parents open), and above those ever fewer, two in each span of
// distances from one power of two to the next (distance 16 to 31: every
// eighth level; 32 to 63: every sixteenth...). So a walk however deep
// holds 17 and some 2 log2(depth / 16) directories (34 at 5,000 levels),
// and one going back up opens each directory again beneath a held one at
// most about half its distance from the deepest above it, stopping on the
// way at those the rule keeps. A directory let go is not held again as the
// walk goes deeper.
static bool keeps(size_t level, size_t deepest)
{
    constexpr size_t kNearHeld = 16;
    size_t distance = deepest - level;
    if (level == 0 || distance < kNearHeld) {
        return true;
    }
    size_t step = 1;  // the largest power of two at most half the distance
    while (step * 4 <= distance) {
        step *= 2;
    }
    return level % step == 0;
}

// Lets go of the held directories between the first and the deepest that
// the rule above no longer keeps.
void HostDrive::thin_held()
{
    if (held_.size() <= 2) {
        return;
    }
    size_t deepest = held_.back().depth;
    auto kept_end = std::remove_if(held_.begin() + 1, held_.end() - 1, [&](const HeldDir& held) {
        return !keeps(held.depth, deepest);
    });
    held_.erase(kept_end, held_.end() - 1);
}

// The descriptor of the directory at `path` (the root or below it), held:
// opened beneath the nearest directory above it that is held, the root
// first, with a stop at each directory on the way that the bound on held
// directories keeps. The held directories stay a chain from the root: those
// that neither lead to `path` nor lie below it are let go, and those below
// it only when another directory below it is opened. -1 with errno when it
// cannot be opened.
int HostDrive::held_fd(const std::string& path)
{
    while (!held_.empty() && !leads_to(held_.back().path, path) &&
           !leads_to(path, held_.back().path)) {
        close_dirs(held_.size() - 1);
    }
    if (const HeldDir* held = held_at(path)) {
        return held->fd->fd();
    }
    while (!held_.empty() && !leads_to(held_.back().path, path)) {
        close_dirs(held_.size() - 1);
    }
    if (held_.empty()) {
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_dev != root_dev_)) {
            close(fd);
            fd = -1;
            errno = ENODEV;  // another medium since the last check: not ready
        }
        if (fd < 0) {
            return -1;
        }
        held_.push_back(HeldDir{root_, 0, std::make_shared<const DirFd>(fd)});
    }
    size_t depth = depth_of(path);
    while (held_.back().path != path) {
        const HeldDir& top = held_.back();
        size_t skip = top.path.size() + (top.path.back() == '/' ? 0 : 1);
        size_t end = skip;
        size_t level = top.depth;
        for (;;) {
            level++;
            size_t slash = path.find('/', end);
            if (slash == std::string::npos) {
                end = path.size();
                break;
            }
            end = slash;
            if (keeps(level, depth)) {
                break;
            }
            end = slash + 1;
        }
        std::string stop = path.substr(0, end);
        int fd = open_dir_beneath(top.fd->fd(), stop.c_str() + skip);
        if (fd < 0) {
            return -1;
        }
        held_.push_back(HeldDir{std::move(stop), level, std::make_shared<const DirFd>(fd)});
    }
    thin_held();
    return held_.back().fd->fd();
}

// Holds the descriptor of the directory at `path`, read here with
// modification time `mtime`, for the lookups of its subdirectories; the
// directories held lead to it.
void HostDrive::hold_dir(const std::string& path, DirRef fd, time_t mtime)
{
    while (!held_.empty() && (held_.back().path == path || !leads_to(held_.back().path, path))) {
        close_dirs(held_.size() - 1);
    }
    held_.push_back(HeldDir{path, depth_of(path), std::move(fd), true, mtime});
    thin_held();
}

// Keeps a small listing of a walk of the whole tree, which no search
// keeps, with its directory while that is held: the walk reads its
// subdirectories next, by the status it has of them.
void HostDrive::keep_for_subdirs(const std::string& path,
                                 const std::shared_ptr<const Listing>& listing)
{
    if (listing->subdir_count == 0 || listing->bytes() > kHeldListingBytes) {
        return;
    }
    for (size_t i = held_.size(); i-- > 0;) {
        if (held_[i].path == path) {
            held_[i].listing = listing;
            return;
        }
    }
}

// The held directory at `path`, or null.
const HostDrive::HeldDir* HostDrive::held_at(const std::string& path) const
{
    for (size_t i = held_.size(); i-- > 0;) {
        if (held_[i].path == path) {
            return &held_[i];
        }
    }
    return nullptr;
}

// Lets go of the held directories from the `keep`th on.
void HostDrive::close_dirs(size_t keep)
{
    while (held_.size() > keep) {
        held_.pop_back();
    }
}

}  // namespace dos::host
