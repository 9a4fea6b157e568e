// Lookups by name in a host-directory drive, the cache they keep, and
// opening a file found so.

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/dos_names.h"
#include "platform/linux/hostdir/host_drive.h"
#include "platform/linux/listings/errors.h"
#include "platform/linux/listings/listing_pool.h"
#include "platform/linux/packing/host_time.h"

namespace dos::host {

namespace {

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

}  // namespace

// The listing of `dir` for a path lookup: the listing of a live search of
// it as that search shows it; else one kept for a recent search or the
// last lookup while the directory has not changed since; else a fresh
// one. Null when the directory cannot be read.
const Listing* HostDrive::names_of(const DirPath& dir)
{
    std::string path = host_path(dir);
    if (const Listing* live = pool_.find_live(path)) {
        return live;
    }
    struct stat st;
    if (!stat_dir(dir, path, false, &st)) {
        return nullptr;
    }
    DirStamp stamp = stamp_of(st);
    if (const Listing* kept = pool_.find(stamp)) {
        return kept;
    }
    if (lookup_cache_ && lookup_cache_->stamp == stamp) {
        return lookup_cache_.get();
    }
    lookup_cache_.reset();  // one listing for lookups at a time
    lookup_cache_ = load(dir, false, false, Ahead::kNone);
    return lookup_cache_.get();
}

const HostEntry* HostDrive::lookup(const DirPath& dir, const char name[11], bool want_dir,
                                   const Listing** in)
{
    const Listing* listing = names_of(dir);
    if (!listing) {
        return nullptr;
    }
    for (const HostEntry& e : listing->entries) {
        if (e.name_at != 0 && memcmp(e.name11, name, 11) == 0) {
            *in = listing;
            return ((e.attrib & FA_DIREC) != 0) == want_dir ? &e : nullptr;
        }
    }
    return nullptr;
}

bool HostDrive::find_subdir(const DirPath& dir, const char name[11], DirLevel* out)
{
    const Listing* in = nullptr;
    const HostEntry* e = lookup(dir, name, true, &in);
    if (!e) {
        return false;
    }
    char shown[13];
    short_from_name11(e->name11, shown);
    out->name = shown;
    out->host_name = in->host_name(*e);
    return true;
}

bool HostDrive::find_host_subdir(const DirPath& dir, const std::string& host_name, DirLevel* out)
{
    const Listing* listing = names_of(dir);
    if (!listing) {
        return false;
    }
    for (const HostEntry& e : listing->entries) {
        if (e.name_at != 0 && (e.attrib & FA_DIREC) && host_name == listing->host_name(e)) {
            char shown[13];
            short_from_name11(e.name11, shown);
            out->name = shown;
            out->host_name = host_name;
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
        if (e.name_at == 0) {
            continue;  // "." and ".."
        }
        std::string_view name = listing->host_name(e);
        if (name == host_name) {
            memcpy(name11, e.name11, 11);
            return true;
        }
        if (!caseless && equal_ignoring_case(name, host_name)) {
            caseless = &e;
        }
    }
    if (!caseless) {
        return false;
    }
    memcpy(name11, caseless->name11, 11);
    return true;
}

std::unique_ptr<File> HostDrive::open(const DirPath& dir, const char name[11])
{
    const Listing* in = nullptr;
    const HostEntry* e = lookup(dir, name, false, &in);
    if (!e) {
        return nullptr;
    }
    // By its name in its directory, held open: a link to a regular file is
    // followed, as the listing shows it, and any other is not.
    std::string name_copy = in->host_name(*e);
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (e->is_link ? 0 : O_NOFOLLOW);
    int at = held_fd(host_path(dir));
    int fd = at < 0 ? -1 : openat(at, name_copy.c_str(), flags);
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
