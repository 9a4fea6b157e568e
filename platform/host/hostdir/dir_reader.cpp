// The reader of one host directory.

#include "platform/host/hostdir/dir_reader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/host/drive/drive.h"
#include "platform/host/drive/reasons.h"
#include "platform/host/hostdir/beneath.h"
#include "platform/host/hostdir/errors.h"
#include "platform/host/hostdir/name_sort.h"
#include "platform/host/hostdir/short_name.h"
#include "platform/host/rules/dos_time.h"

namespace dos::host {

namespace {

// An entry as the first two phases know it.
struct Raw {
    uint32_t name_at;  // in the names block
    bool shown;        // a regular file or a directory of the drive's file system
    bool is_link;
    uint8_t attrib;
    uint16_t time_word;
    uint16_t date_word;
    uint32_t size;
    int16_t unread;  // errno of a stored attribute that could not be read, or 0
};

// The middle phase: the status and attribute of entries [begin, end).
class StatEntries : public SharedWork {
  public:
    StatEntries(int fd, const ReadHow& how, const char* names, Raw* raws, size_t count)
        : SharedWork(count, kChunkEntries), fd_(fd), how_(how), names_(names), raws_(raws)
    {
    }

    // The errno of the first entry whose status could not be had, or 0.
    int stat_errno() const { return stat_errno_.load(std::memory_order_relaxed); }

    // Throws what a chunk met: the first device error, or no memory.
    void rethrow() const
    {
        if (failed_.load(std::memory_order_acquire) == kFailedDevice) {
            throw error_;
        }
        if (failed_.load(std::memory_order_acquire) == kFailedOther) {
            throw std::bad_alloc();
        }
    }

  protected:
    void run_range(size_t begin, size_t end) noexcept override
    {
        try {
            for (size_t i = begin; i < end && failed_.load(std::memory_order_relaxed) == 0; i++) {
                stat_one(&raws_[i]);
            }
        } catch (const DeviceError& e) {
            fail(kFailedDevice, e);
        } catch (...) {
            fail(kFailedOther, DeviceError{12});
        }
    }

  private:
    enum { kFailedNone, kFailedDevice, kFailedOther, kFailing };

    void fail(int how, const DeviceError& e)
    {
        int none = kFailedNone;
        if (failed_.compare_exchange_strong(none, kFailing, std::memory_order_relaxed)) {
            error_ = e;
            failed_.store(how, std::memory_order_release);
        }
    }

    // One entry's status, mount and attribute. An entry gone since its
    // name was read is passed over; one whose status may not be had (a
    // directory that may be read but not searched) is kept in stat_errno.
    void stat_one(Raw* raw)
    {
        const char* name = names_ + raw->name_at;
        EntryStat es;
        const struct stat& st = es.st;
        raw->shown = false;
        if (!stat_entry(fd_, name, false, &es)) {
            throw_if_device_error(errno, 2);
            if (errno != ENOENT) {
                int none = 0;
                stat_errno_.compare_exchange_strong(none, errno, std::memory_order_relaxed);
            }
            return;
        }
        raw->is_link = S_ISLNK(st.st_mode);
        if (raw->is_link) {
            if (!stat_entry(fd_, name, true, &es) || !S_ISREG(st.st_mode)) {
                return;  // dangling, or a link to a directory or device
            }
        } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            return;  // fifos, sockets and devices have no place on a DOS disk
        } else if (st.st_dev != how_.root_dev) {
            return;  // another file system mounted inside the drive
        } else if (es.mnt_id != how_.root_mnt && es.mnt_id != 0 && how_.root_mnt != 0) {
            return;  // another mount of it, a bind mount, inside the drive
        }
        raw->shown = true;
        bool is_dir = S_ISDIR(st.st_mode);
        if (!how_.detailed) {
            raw->attrib = is_dir ? FA_DIREC : 0;
            return;
        }
        int unread;
        raw->attrib =
            host_attributes(EntryAt{fd_, name, raw->is_link}, st, how_.source, how_.rule, &unread);
        raw->unread = static_cast<int16_t>(unread);
        pack_dos_time(st.st_mtime, &raw->time_word, &raw->date_word);
        raw->size = is_dir ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    }

    int fd_;
    const ReadHow& how_;
    const char* names_;
    Raw* raws_;
    std::atomic<int> failed_{kFailedNone};
    std::atomic<int> stat_errno_{0};
    DeviceError error_{0};
};

}  // namespace

std::shared_ptr<Listing> read_listing(int fd, const std::string& path, const struct stat& dir_st,
                                      const ReadHow& how, WorkSharing* sharing, size_t limit)
{
    auto listing = std::make_shared<Listing>();
    PodBuffer<char>& names = listing->names;
    names.push_back('\0');  // the host name of "." and ".."
    PodBuffer<Raw> raws;

    // The names, 64 KiB of records a call: a directory of 200,000 long
    // names takes some 160 calls.
    alignas(8) char buf[65536];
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
        // Room for every record of the call at once: the names take less
        // than their records, and a record is 24 bytes at least.
        names.reserve(names.size() + static_cast<size_t>(n));
        raws.reserve(raws.size() + static_cast<size_t>(n) / 24);
        for (ssize_t off = 0; off < n;) {
            auto* de = reinterpret_cast<struct dirent64*>(buf + off);
            off += de->d_reclen;
            const char* name = de->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            size_t len = strlen(name) + 1;
            Raw raw{};
            raw.name_at = static_cast<uint32_t>(names.size());
            memcpy(names.grow(len), name, len);
            raws.push_back(raw);
        }
        if (raws.size() > limit) {
            return nullptr;
        }
    }

    // The status and attribute of every entry, shared out when there are many.
    StatEntries stats(fd, how, names.data(), raws.data(), raws.size());
    if (sharing && raws.size() > kShareAbove) {
        sharing->share(stats);
    } else {
        stats.run_chunks(true);
    }
    stats.rethrow();
    listing->shared = stats.was_shared();
    listing->stat_errno = stats.stat_errno();
    for (const Raw& raw : raws) {
        if (raw.shown && raw.unread) {
            listing->unread.push_back(
                Unread{raw.name_at, raw.unread, (raw.attrib & FA_DIREC) != 0});
        }
    }
    names.shrink();  // before the views of the names below are taken

    // The DOS view: the entries shown, in the order of their host names.
    std::vector<NameRef> order;
    order.reserve(raws.size());
    for (uint32_t i = 0; i < raws.size(); i++) {
        if (raws[i].shown) {
            order.push_back(NameRef{raws[i].name_at, i});
        }
    }
    const char* pool = names.data();
    listing->shared |= sort_by_name(order.data(), order.size(), pool, sharing);

    size_t dots = how.subdirectory ? 2 : 0;
    listing->entries.reserve(order.size() + dots);
    if (how.subdirectory) {
        // A subdirectory begins with "." and "..", as on a DOS disk.
        time_t parent_mtime = how.parent_mtime;
        struct stat parent_st;
        if (!how.parent_known) {
            parent_mtime =
                fstatat(fd, "..", &parent_st, 0) == 0 ? parent_st.st_mtime : dir_st.st_mtime;
        }
        for (const char* dot : {".", ".."}) {
            HostEntry e{};
            name11_from_short(dot, e.name11);
            e.attrib = FA_DIREC;
            if (how.detailed) {
                pack_dos_time(dot[1] ? parent_mtime : dir_st.st_mtime, &e.time_word, &e.date_word);
            }
            listing->entries.push_back(e);
        }
    }
    std::vector<std::string_view> shown;
    shown.reserve(order.size());
    for (const NameRef& ref : order) {
        const Raw& raw = raws[ref.index];
        HostEntry e{};
        e.attrib = raw.attrib;
        e.time_word = raw.time_word;
        e.date_word = raw.date_word;
        e.size = raw.size;
        e.name_at = raw.name_at;
        e.is_link = raw.is_link;
        listing->entries.push_back(e);
        shown.emplace_back(pool + raw.name_at);
    }
    raws.clear();
    std::vector<NameRef>().swap(order);
    if (!shown.empty()) {
        listing->shared |=
            assign_short_names(shown, listing->entries[dots].name11, sizeof(HostEntry), sharing);
    }
    listing->path = path;
    listing->stamp = stamp_of(dir_st);
    listing->detailed = how.detailed;
    listing->loaded_ms = monotonic_ms();
    return listing;
}

}  // namespace dos::host
