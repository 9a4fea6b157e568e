// Host-directory drives: listings, lookups and searches over a host tree.

#include "platform/host/hostdir/host_drive.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/host/drive/reasons.h"
#include "platform/host/hostdir/dos_attr.h"
#include "platform/host/hostdir/prefetch.h"
#include "platform/host/hostdir/short_name.h"
#include "platform/host/rules/dos_time.h"
#include "platform/host/rules/fcb_name.h"
#include "platform/host/rules/le.h"

namespace dos::host {

// ff_reserved bytes of a host search, after the shared header.
constexpr int kNextIndex = kSearchPrivate;       // 3 bytes: next entry to look at
constexpr int kPoolSlot = kSearchPrivate + 3;    // listing slot, kNoSlot when done
constexpr int kGeneration = kSearchPrivate + 4;  // 4 bytes: the slot's generation

// Turns errno into a device error where it is one: an input/output error
// is a read fault, a vanished medium is not ready, a broken connection
// (a stale or lost network or FUSE mount) a general failure. Anything else
// (no such file, no permission) is an ordinary failure and returns.
static void throw_if_device_error(int err, uint8_t area)
{
    switch (err) {
    case EIO:
        throw DeviceError{11, area};
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
        throw DeviceError{2, area};
    case ESTALE:
    case ENOTCONN:
    case ECONNABORTED:
    case EHOSTDOWN:
        throw DeviceError{12, area};
    default:
        return;
    }
}

static DirStamp stamp_of(const struct stat& st)
{
    DirStamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

class HostFile : public File {
  public:
    explicit HostFile(int fd) : fd_(fd) {}
    ~HostFile() override { close(fd_); }
    bool last_write(ftime* out) override
    {
        struct stat st;
        if (fstat(fd_, &st) != 0) {
            throw_if_device_error(errno, 3);
            return false;
        }
        to_ftime(st.st_mtime, out);
        return true;
    }

  private:
    int fd_;
};

HostDrive::HostDrive(std::string root, ChangeRule rule) : root_(std::move(root)), rule_(rule)
{
    while (root_.size() > 1 && root_.back() == '/') {
        root_.pop_back();
    }
}

// A drive's root that is missing or no directory is a drive without its
// medium (an unmounted stick, an empty card reader): not ready.
void HostDrive::check_medium()
{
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

// Closes a descriptor when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
};

// Makes the directory open as `dir_fd` the process's working directory
// while it lives, and the one before it again afterwards, so that a bare
// name reaches an entry with one step of path lookup instead of the whole
// path's. Nothing runs meanwhile but reads of the entries' attributes
// (the program has one thread); where it cannot be done, active() is false
// and names must be given whole.
class BorrowedCwd {
  public:
    explicit BorrowedCwd(int dir_fd)
    {
        saved_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        // Only where the way back is open: a working directory that we may
        // not search could not be made current again.
        if (saved_ >= 0 && (faccessat(saved_, ".", X_OK, AT_EACCESS) != 0 || fchdir(dir_fd) != 0)) {
            close(saved_);
            saved_ = -1;
        }
    }
    ~BorrowedCwd()
    {
        if (saved_ >= 0) {
            [[maybe_unused]] int ignored = fchdir(saved_);
            close(saved_);
        }
    }
    BorrowedCwd(const BorrowedCwd&) = delete;
    BorrowedCwd& operator=(const BorrowedCwd&) = delete;
    bool active() const { return saved_ >= 0; }

  private:
    int saved_;
};

std::shared_ptr<Listing> read_entries(int fd, const std::string& path, const struct stat& dir_st,
                                      const ReadHow& how, bool detailed)
{
    // What an entry's status gives, kept small: a directory can have
    // tens of thousands of entries.
    struct Found {
        std::string name;
        mode_t mode;
        bool is_link;
        time_t mtime;
        struct timespec ctime;
        off_t size;
    };
    std::vector<Found> found;
    alignas(8) char buf[32768];
    for (;;) {
        ssize_t n = getdents64(fd, buf, sizeof buf);
        if (n < 0) {
            note_unsearched_errno(path, errno);
            throw_if_device_error(errno, 2);
            return nullptr;
        }
        if (n == 0) {
            break;
        }
        for (ssize_t off = 0; off < n;) {
            auto* de = reinterpret_cast<struct dirent64*>(buf + off);
            off += de->d_reclen;
            const char* name = de->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            struct stat st;
            bool is_link = false;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                throw_if_device_error(errno, 2);
                continue;  // gone since it was read
            }
            if (S_ISLNK(st.st_mode)) {
                if (fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
                    continue;  // dangling, or a link to a directory or device
                }
                is_link = true;
            } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
                continue;  // fifos, sockets and devices have no place on a DOS disk
            } else if (st.st_dev != how.root_dev) {
                continue;  // another file system mounted inside the drive
            }
            found.push_back(Found{name, st.st_mode, is_link, st.st_mtime, st.st_ctim, st.st_size});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.name < b.name; });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (Found& f : found) {
        names.push_back(std::move(f.name));
    }
    std::vector<std::string> shorts = assign_short_names(names);

    auto listing = std::make_shared<Listing>();
    listing->stamp = stamp_of(dir_st);
    listing->detailed = detailed;
    listing->loaded_ms = monotonic_ms();
    listing->entries.reserve(found.size() + 2);
    if (how.subdirectory) {
        // A subdirectory begins with "." and "..", as on a DOS disk.
        struct stat parent_st;
        if (fstatat(fd, "..", &parent_st, 0) != 0) {
            parent_st = dir_st;
        }
        for (const char* dots : {".", ".."}) {
            HostEntry e{};
            name11_from_short(dots, e.name11);
            strcpy(e.name, dots);
            e.attrib = FA_DIREC;
            pack_dos_time(dots[1] ? parent_st.st_mtime : dir_st.st_mtime, &e.time_word,
                          &e.date_word);
            listing->entries.push_back(std::move(e));
        }
    }
    std::string prefix = path.back() == '/' ? path : path + '/';
    std::optional<BorrowedCwd> here;
    if (detailed && how.lend_cwd && !found.empty()) {
        here.emplace(fd);
    }
    std::string whole;
    for (size_t i = 0; i < found.size(); i++) {
        const Found& f = found[i];
        const std::string& name = names[i];
        HostEntry e{};
        name11_from_short(shorts[i], e.name11);
        short_from_name11(e.name11, e.name);
        e.is_link = f.is_link;
        bool is_dir = S_ISDIR(f.mode);
        if (detailed) {
            const std::string* at = &name;
            if (!here || !here->active()) {
                whole = prefix + name;
                at = &whole;
            }
            e.attrib = host_attributes(*at, name, f.mode, f.ctime, how.source, how.rule);
            pack_dos_time(f.mtime, &e.time_word, &e.date_word);
            e.size = is_dir ? 0 : static_cast<uint32_t>(std::min<off_t>(f.size, 0xFFFFFFFF));
        } else {
            e.attrib = is_dir ? FA_DIREC : 0;
        }
        e.host_name = std::move(names[i]);
        listing->entries.push_back(std::move(e));
    }
    return listing;
}

// Reads a directory in the DOS view: the entries the drive shows, sorted
// by host name, with their short names; with `detailed`, also attributes,
// dates and sizes. Null when the directory cannot be read. With `reuse`, a
// fresh listing kept in the pool for the unchanged directory does instead.
// With `ahead` (a search that asks for subdirectories, as the walk's
// does), the helpers go on to read the subdirectories, where a walk goes
// next; a listing they read ahead serves here.
std::shared_ptr<const Listing> HostDrive::load(const DirPath& dir, bool detailed, bool reuse,
                                               bool ahead)
{
    std::string path = host_path(dir);
    int fd =
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (dir.empty() ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        note_unsearched_errno(path, errno);
        throw_if_device_error(errno, 2);
        return nullptr;
    }
    FdCloser closer{fd};
    struct stat dir_st;
    if (fstat(fd, &dir_st) != 0 || dir_st.st_dev != root_dev_) {
        return nullptr;
    }
    DirStamp stamp = stamp_of(dir_st);
    if (reuse) {
        if (std::shared_ptr<const Listing> kept = listing_pool().find_fresh(stamp)) {
            return kept;
        }
    }
    // Every directory shown is on the root's file system, so one look at
    // the file system tells where all its attributes come from.
    if (source_dev_ != root_dev_) {
        struct statfs fs;
        source_ = fstatfs(fd, &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC ? AttribSource::fat_ioctl
                                                                          : AttribSource::xattr;
        source_dev_ = root_dev_;
    }
    ReadHow how{!dir.empty(), root_dev_, source_, true, rule_};
    std::shared_ptr<const Listing> listing;
    if (detailed) {
        listing = prefetcher().take(path, stamp, listing_pool().reuse_window_ms);
    }
    if (!listing) {
        listing = read_entries(fd, path, dir_st, how, detailed);
        if (ahead && listing) {
            read_ahead(dir, path, *listing);  // one read ahead has its subdirectories read already
        }
    }
    return listing;
}

std::vector<AheadDir> subdirs_ahead(const AheadDir& dir, const Listing& listing)
{
    std::vector<AheadDir> out;
    if (dir.depth + 1 >= kWalkDepth) {
        return out;
    }
    std::string prefix = dir.path.back() == '/' ? dir.path : dir.path + '/';
    for (const HostEntry& e : listing.entries) {
        size_t len = dir.dos_len + (dir.dos_len ? 1 : 0) + strlen(e.name);
        if (e.attrib == FA_DIREC && e.name[0] != '.' && len <= kMaxCurDir) {
            out.push_back(AheadDir{prefix + e.host_name, len, dir.depth + 1});
        }
    }
    return out;
}

// Has the helpers read the subdirectories of `dir`, where a walk goes
// next, and theirs in turn.
void HostDrive::read_ahead(const DirPath& dir, const std::string& path, const Listing& listing)
{
    if (path.empty() || path[0] != '/' || !prefetcher().running()) {
        return;  // helpers name directories whole, never by a relative path
    }
    AheadDir here{path, 0, static_cast<int>(dir.size())};
    for (const DirLevel& level : dir) {
        here.dos_len += level.name.size() + (here.dos_len ? 1 : 0);
    }
    prefetcher().want(subdirs_ahead(here, listing),
                      ReadHow{true, root_dev_, source_, false, rule_});
}

// The listing of `dir` for a path lookup: a listing already kept for a
// live search or for the last lookup when the directory has not changed
// since, else a fresh one. Null when the directory cannot be read.
const Listing* HostDrive::names_of(const DirPath& dir)
{
    struct stat st;
    if (stat(host_path(dir).c_str(), &st) != 0) {
        throw_if_device_error(errno, 2);
        return nullptr;
    }
    DirStamp stamp = stamp_of(st);
    if (const Listing* kept = listing_pool().find(stamp)) {
        return kept;
    }
    if (lookup_cache_ && lookup_cache_->stamp == stamp) {
        return lookup_cache_.get();
    }
    lookup_cache_ = load(dir, false, false, false);
    return lookup_cache_.get();
}

const HostEntry* HostDrive::lookup(const DirPath& dir, const char name[11], bool want_dir)
{
    const Listing* listing = names_of(dir);
    if (!listing) {
        return nullptr;
    }
    for (const HostEntry& e : listing->entries) {
        if (!e.host_name.empty() && memcmp(e.name11, name, 11) == 0) {
            return ((e.attrib & FA_DIREC) != 0) == want_dir ? &e : nullptr;
        }
    }
    return nullptr;
}

bool HostDrive::find_subdir(const DirPath& dir, const char name[11], DirLevel* out)
{
    const HostEntry* e = lookup(dir, name, true);
    if (!e) {
        return false;
    }
    out->name = e->name;
    out->host_name = e->host_name;
    return true;
}

bool HostDrive::find_host_subdir(const DirPath& dir, const std::string& host_name, DirLevel* out)
{
    const Listing* listing = names_of(dir);
    if (!listing) {
        return false;
    }
    for (const HostEntry& e : listing->entries) {
        if (e.host_name == host_name && (e.attrib & FA_DIREC)) {
            out->name = e.name;
            out->host_name = e.host_name;
            return true;
        }
    }
    return false;
}

// Equal but for the case of ASCII letters.
static bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); i++) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool HostDrive::find_host_name(const DirPath& dir, std::string_view host_name, char name11[11])
{
    const Listing* listing = names_of(dir);
    if (!listing) {
        return false;
    }
    const HostEntry* caseless = nullptr;
    for (const HostEntry& e : listing->entries) {
        if (e.host_name.empty()) {
            continue;  // "." and ".."
        }
        if (e.host_name == host_name) {
            memcpy(name11, e.name11, 11);
            return true;
        }
        if (!caseless && equal_ignoring_case(e.host_name, host_name)) {
            caseless = &e;
        }
    }
    if (!caseless) {
        return false;
    }
    memcpy(name11, caseless->name11, 11);
    return true;
}

// DOS's attribute rule: read-only and archive never keep an entry out;
// hidden, system and directory entries need their bit in the search.
static bool entry_matches(const HostEntry& e, const ffblk* rec)
{
    uint8_t search = static_cast<uint8_t>(rec->ff_reserved[kSearchAttrib]);
    if ((~search & e.attrib & (FA_HIDDEN | FA_SYSTEM | FA_DIREC)) != 0) {
        return false;
    }
    return name11_matches(rec->ff_reserved + kSearchTemplate, e.name11);
}

static size_t next_match(const Listing& listing, const ffblk* rec, size_t from)
{
    while (from < listing.entries.size() && !entry_matches(listing.entries[from], rec)) {
        from++;
    }
    return from;
}

static void fill_record(const HostEntry& e, ffblk* rec)
{
    rec->ff_attrib = e.attrib;
    rec->ff_ftime = e.time_word;
    rec->ff_fdate = e.date_word;
    rec->ff_fsize = e.size;
    memcpy(rec->ff_name, e.name, sizeof rec->ff_name);
}

// Hands the entry at `index` to the record and looks ahead for the next
// match: a search with nothing left gives its listing up at once, so only
// searches that still have entries to give hold memory.
static void advance(std::shared_ptr<const Listing>* owned, const Listing* listing, uint8_t slot,
                    size_t index, ffblk* rec)
{
    fill_record(listing->entries[index], rec);
    size_t next = next_match(*listing, rec, index + 1);
    char* priv = rec->ff_reserved;
    if (next >= listing->entries.size() || next > 0xFFFFFF) {
        if (slot != ListingPool::kNoSlot) {
            listing_pool().release(slot);
        } else if (owned) {
            listing_pool().remember(std::move(*owned));
        }
        priv[kPoolSlot] = static_cast<char>(ListingPool::kNoSlot);
        return;
    }
    le::put_le24(priv + kNextIndex, static_cast<uint32_t>(next));
    if (owned) {
        uint32_t generation;
        listing_pool().put(std::move(*owned), &slot, &generation);
        le::put_le32(priv + kGeneration, generation);
    }
    priv[kPoolSlot] = static_cast<char>(slot);
}

bool HostDrive::find_first(const DirPath& dir, ffblk* rec)
{
    bool ahead = (static_cast<uint8_t>(rec->ff_reserved[kSearchAttrib]) & FA_DIREC) != 0;
    std::shared_ptr<const Listing> listing = load(dir, true, true, ahead);
    if (!listing) {
        return false;
    }
    size_t first = next_match(*listing, rec, 0);
    if (first >= listing->entries.size()) {
        return false;
    }
    const Listing* raw = listing.get();
    advance(&listing, raw, ListingPool::kNoSlot, first, rec);
    return true;
}

bool HostDrive::find_next(ffblk* rec)
{
    uint8_t slot = static_cast<uint8_t>(rec->ff_reserved[kPoolSlot]);
    const Listing* listing = listing_pool().get(slot, le::le32(rec->ff_reserved + kGeneration));
    if (!listing) {
        return false;
    }
    size_t index = le::le24(rec->ff_reserved + kNextIndex);
    if (index >= listing->entries.size()) {
        return false;
    }
    advance(nullptr, listing, slot, index, rec);
    return true;
}

std::unique_ptr<File> HostDrive::open(const DirPath& dir, const char name[11])
{
    const HostEntry* e = lookup(dir, name, false);
    if (!e) {
        return nullptr;
    }
    std::string path = host_path(dir);
    if (path.back() != '/') {
        path += '/';
    }
    path += e->host_name;
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (e->is_link ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        throw_if_device_error(errno, 3);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<HostFile>(fd);
}

}  // namespace dos::host
