// The reader of one host directory.

#include "platform/linux/listings/dir_reader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/linux/drive/drive.h"
#include "platform/linux/entry_rules/cache_tag.h"
#include "platform/linux/entry_rules/name_sort.h"
#include "platform/linux/entry_rules/short_name.h"
#include "platform/linux/listings/beneath.h"
#include "platform/linux/listings/errors.h"
#include "platform/linux/listings/mounts.h"
#include "platform/linux/packing/host_time.h"

namespace dos::host {

namespace {

// An entry as the first two phases know it.
struct Raw {
    uint32_t name_at;  // in the names block
    bool shown;        // a regular file or a directory of the drive's file system
    bool mount;        // not shown: a mount point
    bool is_link;
    uint8_t attrib;
    uint16_t time_word;
    uint16_t date_word;
    uint32_t size;
    int16_t unread;  // errno of a stored attribute that could not be read, or 0
    uint32_t sub;    // its SubdirStatus, for a directory shown; else kNoSub
};
constexpr uint32_t kNoSub = UINT32_MAX;

// The middle phase: the status and attribute of entries [begin, end).
class StatEntries : public SharedWork {
  public:
    // `path` is the directory's host path, for the exclude patterns; a
    // drive's root that they leave out leaves out all of its entries.
    StatEntries(int fd, const struct stat& dir_st, std::string_view path, const ReadHow& how,
                const char* names, Raw* raws, SubdirStatus* subs, size_t count)
        : SharedWork(count, kChunkEntries),
          fd_(fd),
          dir_st_(dir_st),
          how_(how),
          names_(names),
          raws_(raws),
          subs_(subs)
    {
        if (how.rule.exclude) {
            dir_names_ = split_host_path(path);
            all_excluded_ = !how.subdirectory && how.rule.exclude->excludes_path_or_above(path);
        }
    }

    bool posted = false;  // offered to the helpers, which the reader waits for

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
        raw->mount = false;
        uint32_t sub = raw->sub;
        raw->sub = kNoSub;
        if (!stat_entry(fd_, name, false, &es)) {
            throw_if_device_error(errno, 2);
            if (errno != ENOENT) {
                int none = 0;
                stat_errno_.compare_exchange_strong(none, errno, std::memory_order_relaxed);
            }
            return;
        }
        raw->is_link = S_ISLNK(st.st_mode);
        bool own_status = raw->is_link && how_.rule.by_ctime;
        if (own_status) {
            // A link of any target, by its own status: the backup saves
            // the link. It is never a directory, so never entered.
        } else if (raw->is_link) {
            if (!stat_entry(fd_, name, true, &es) || !S_ISREG(st.st_mode)) {
                return;  // dangling, or a link to a directory or device
            }
        } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            return;  // fifos, sockets and devices have no place on a DOS disk
        } else if (st.st_dev != how_.root_dev) {
            raw->mount = true;  // another file system mounted inside the drive
            return;
        } else if (es.mnt_id != 0 && how_.root_mnt != 0 ? es.mnt_id != how_.root_mnt
                                                        : is_dir_mount_point(st, name)) {
            raw->mount = true;  // another mount of it, a bind mount, inside the drive
            return;
        }
        raw->shown = true;
        bool is_dir = S_ISDIR(st.st_mode);
        if (is_dir && sub != kNoSub) {
            subs_[sub] = SubdirStatus{raw->name_at, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
            raw->sub = sub;
        }
        if (!how_.detailed) {
            raw->attrib = is_dir ? FA_DIREC : 0;
            return;
        }
        int unread = 0;
        // A walk by host names under QOR_SINCE reads no stored attribute:
        // the stamp alone decides, and hidden and system files are listed.
        raw->attrib = how_.rule.by_ctime && !how_.dos_view
                          ? stamp_attributes(st, how_.rule)
                          : host_attributes(EntryAt{fd_, name, raw->is_link && !own_status}, st,
                                            how_.source, how_.rule, &unread);
        raw->unread = static_cast<int16_t>(unread);
        if (all_excluded_ || (how_.rule.exclude && how_.rule.exclude->excludes(dir_names_, name))) {
            // The user's backup leaves it out: hidden, so that no walk
            // offers or enters it, while a path through it still leads to
            // the catalog the backup check looks for.
            raw->attrib |= FA_HIDDEN;
        }
        if (how_.dos_view) {
            pack_dos_time(st.st_mtime, &raw->time_word, &raw->date_word);
        }
        raw->size = is_dir ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    }

    // Without the kernel's mount ids: a directory entry that the mount
    // table names as a mount point.
    bool is_dir_mount_point(const struct stat& st, const char* name) const
    {
        return S_ISDIR(st.st_mode) && is_mount_point(dir_st_, name);
    }

    int fd_;
    const struct stat& dir_st_;
    const ReadHow& how_;
    const char* names_;
    Raw* raws_;
    SubdirStatus* subs_;  // room for the status of the entries listed as directories
    std::vector<std::string_view> dir_names_;  // the directory's path, for the exclude patterns
    bool all_excluded_ = false;                // the drive's root, left out by them
    std::atomic<int> failed_{kFailedNone};
    std::atomic<int> stat_errno_{0};
    DeviceError error_{0};
};

// Directories of at least this size (ext4: some 2,000 entries) have the
// status of their entries read in batches while their names are read.
constexpr off_t kEarlyStatBytes = 128 * 1024;
// Entries of a batch read while the names after it are read.
constexpr size_t kBatchEntries = 4096;
// The smallest record of a directory entry on ext4 (8 bytes and a name
// padded to 4), for the most entries a directory of a given size holds.
constexpr off_t kSmallestRecord = 12;
// The smallest record getdents64 gives: 19 bytes, a name and its NUL,
// padded to 8.
constexpr size_t kSmallestDent = 24;

// The status of a directory's entries in batches: each batch is offered to
// the helpers as soon as its names are in, and all are finished at the
// end. A batch points into the names and entries read, which must not
// move until it is finished; no batch outlives the reader.
class StatBatches {
  public:
    StatBatches(int fd, const struct stat& dir_st, const std::string& path, const ReadHow& how,
                WorkSharing* sharing)
        : fd_(fd), dir_st_(dir_st), path_(path), how_(how), sharing_(sharing)
    {
    }
    ~StatBatches() { finish(); }
    StatBatches(const StatBatches&) = delete;
    StatBatches& operator=(const StatBatches&) = delete;

    // Adds entries [begin, end) as a batch, offered to the helpers when
    // `share` (else run on this thread when finished).
    void add(const char* names, Raw* raws, SubdirStatus* subs, size_t begin, size_t end, bool share)
    {
        if (!first_) {
            first_.emplace(fd_, dir_st_, path_, how_, names, raws + begin, subs, end - begin);
        } else {
            more_.push_back(std::make_unique<StatEntries>(fd_, dir_st_, path_, how_, names,
                                                          raws + begin, subs, end - begin));
        }
        StatEntries& work = batch(count() - 1);
        work.posted = share && sharing_;
        if (work.posted) {
            sharing_->post(work);
        }
    }
    // Runs what is left of every batch, and waits for the helpers in them.
    void finish()
    {
        for (; finished_ < count(); finished_++) {
            StatEntries& work = batch(finished_);
            if (work.posted) {
                sharing_->finish(work);
            } else {
                work.run_chunks(true);
            }
        }
    }
    // Finishes every batch and forgets what they met.
    void discard()
    {
        finish();
        first_.reset();
        more_.clear();
        finished_ = 0;
    }
    // What the batches met, in their order: throws the first device error
    // or want of memory; else the errno of the first entry whose status
    // could not be had, or 0. Sets *shared when a helper ran a chunk.
    int results(bool* shared)
    {
        int err = 0;
        for (size_t i = 0; i < count(); i++) {
            const StatEntries& b = batch(i);
            b.rethrow();
            *shared |= b.was_shared();
            if (err == 0) {
                err = b.stat_errno();
            }
        }
        return err;
    }

  private:
    size_t count() const { return first_ ? 1 + more_.size() : 0; }
    StatEntries& batch(size_t i) { return i == 0 ? *first_ : *more_[i - 1]; }

    int fd_;
    const struct stat& dir_st_;
    const std::string& path_;
    const ReadHow& how_;
    WorkSharing* sharing_;
    std::optional<StatEntries> first_;                // the one batch of most directories
    std::vector<std::unique_ptr<StatEntries>> more_;  // those of a big one read in batches
    size_t finished_ = 0;
};

// Room a reading thread keeps from one directory to the next for what a
// read needs only while it runs: the names as they come, the entries'
// first phases and their order. Room past kKeptRoom bytes is given back
// after each read, so a big directory's room does not stay.
struct Scratch {
    PodBuffer<char> names;
    PodBuffer<Raw> raws;
    PodBuffer<NameRef> order;
    PodBuffer<SubdirStatus> subs;
    // Records as getdents64 gives them, made at the first read and never
    // cleared, so that only what the reads fill is touched: kept off the
    // stack, which may be small (a thread's, or under a low limit).
    std::unique_ptr<uint64_t[]> dents;
    bool busy = false;
};
constexpr size_t kDentsBytes = 16 * 1024;
constexpr size_t kKeptRoom = 64 * 1024;
thread_local Scratch thread_scratch;

// This thread's room, or room of its own for a read within a read.
class ScratchUse {
  public:
    ScratchUse() : s_(thread_scratch.busy ? &own_ : &thread_scratch) { s_->busy = true; }
    ~ScratchUse()
    {
        s_->busy = false;
        give_back();
    }
    // Forgets what the room holds, giving back what is past kKeptRoom.
    void give_back()
    {
        trim(&s_->names);
        trim(&s_->raws);
        trim(&s_->order);
        trim(&s_->subs);
    }
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;
    Scratch& operator*() { return *s_; }

  private:
    template <typename T>
    static void trim(PodBuffer<T>* b)
    {
        if (b->capacity() * sizeof(T) > kKeptRoom) {
            b->clear();
        }
        b->truncate();
    }
    Scratch own_;
    Scratch* s_;
};

// Keeps the entries shown, in their order, at the front of `raws`.
void keep_shown(PodBuffer<Raw>* raws)
{
    size_t kept = 0;
    for (size_t i = 0; i < raws->size(); i++) {
        if ((*raws)[i].shown) {
            (*raws)[kept++] = (*raws)[i];
        }
    }
    raws->keep_first(kept);
}

// Puts raws[k] where the entry order[k] names was, for every k: `order`
// is a permutation of [0, count), followed a cycle at a time in place (each
// index, once its place is filled, is set to that place).
void put_in_order(Raw* raws, NameRef* order, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if (order[i].index == i) {
            continue;
        }
        Raw first = raws[i];
        size_t at = i;
        for (;;) {
            size_t from = order[at].index;
            order[at].index = static_cast<uint32_t>(at);
            if (from == i) {
                raws[at] = first;
                break;
            }
            raws[at] = raws[from];
            at = from;
        }
    }
}

// The record of an entry shown.
HostEntry record_of(const Raw& raw, bool dos_view)
{
    HostEntry e{};
    e.attrib = raw.attrib;
    e.time_word = raw.time_word;
    e.date_word = raw.date_word;
    e.size = raw.size;
    e.name_at = raw.name_at;
    e.is_link = raw.is_link;
    if (!dos_view) {
        memset(e.name11, ' ', sizeof e.name11);  // no short name
    }
    return e;
}

// Turns the `count` entries whose Raw records fill the front of `block`
// into their records, at `dots` and on. From the last one down, each
// record lies at or past its own Raw's bytes and never over a Raw before
// it, as a record is no smaller than a Raw.
void records_in_place(HostEntry* block, size_t dots, size_t count, bool dos_view)
{
    static_assert(sizeof(Raw) <= sizeof(HostEntry));
    char* bytes = reinterpret_cast<char*>(block);
    for (size_t k = count; k-- > 0;) {
        Raw raw;
        memcpy(&raw, bytes + k * sizeof(Raw), sizeof raw);
        HostEntry e = record_of(raw, dos_view);
        memcpy(bytes + (dots + k) * sizeof(HostEntry), &e, sizeof e);
    }
}

// Set once a file system is found to give "." another inode number than
// the directory's status does: from then on every read takes its own.
std::atomic<bool> dot_ino_differs{false};

// One read of a directory into a listing, in the phases read_once runs
// one after the other: the names, the cache tag, each entry's status and
// attribute, the listing's block of names, the DOS view's order with its
// subdirectories' status, the records with room for "." and "..", those
// two, the short names. The batches of status read early point into the
// room, and are finished before it goes.
class ListingRead {
  public:
    ListingRead(int fd, const std::string& path, const struct stat& dir_st, const ReadHow& how,
                WorkSharing* sharing, size_t limit)
        : fd_(fd),
          path_(path),
          dir_st_(dir_st),
          how_(how),
          sharing_(sharing),
          limit_(limit),
          listing_(std::make_shared<Listing>()),
          names_((*scratch_).names),
          raws_((*scratch_).raws),
          order_((*scratch_).order),
          subs_((*scratch_).subs),
          stats_(fd, dir_st, path, how, sharing)
    {
        names_.push_back('\0');  // the host name of "." and ".."
    }

    // The names, 16 KiB of records a call: a directory of 200,000 long
    // names takes some 640 calls, one of 20 names one. In a big directory
    // read in full (no limit), the status of the first entries is read by
    // helpers meanwhile, in batches, as long as the names and entries fit
    // in the room its size says they take. False when the directory cannot
    // be read (its errno in *read_errno) or holds more entries than the
    // limit, and (with ReadHow::status_from_parent) sets `*other` when the
    // directory is not the one of `dir_st`, as its "." entry tells.
    bool read_names(int* read_errno, bool* other)
    {
        early_ = sharing_ && limit_ == SIZE_MAX && dir_st_.st_size >= kEarlyStatBytes;
        if (early_) {
            names_.reserve(static_cast<size_t>(dir_st_.st_size) + 1);
            raws_.reserve(static_cast<size_t>(dir_st_.st_size / kSmallestRecord) + 1);
            subs_.reserve(raws_.capacity() / 8);
        }
        if (!(*scratch_).dents) {
            (*scratch_).dents =
                std::make_unique_for_overwrite<uint64_t[]>(kDentsBytes / sizeof(uint64_t));
        }
        char* buf = reinterpret_cast<char*>((*scratch_).dents.get());
        for (;;) {
            ssize_t n = getdents64(fd_, buf, kDentsBytes);
            if (n < 0) {
                if (read_errno) {
                    *read_errno = errno;
                }
                throw_if_device_error(errno, 2);
                return false;
            }
            if (n == 0) {
                break;
            }
            take_records(buf, n);
            if (raws_.size() > limit_) {
                return false;
            }
            if (early_ && raws_.size() - batched_ >= kBatchEntries) {
                stats_.add(names_.data(), raws_.data(), subs_.data(), batched_, raws_.size(), true);
                batched_ = raws_.size();
            }
        }
        if (how_.status_from_parent && (!dot_seen_ || dot_ino_ != dir_st_.st_ino)) {
            *other = true;  // replaced since the parent's read, or "." says so
            return false;
        }
        return true;
    }

    // A cache: only its tag is shown, or nothing where the backup leaves
    // the tag out too.
    void keep_cache_tag()
    {
        if (!tagged_ || !is_cache_dir(fd_)) {
            return;
        }
        stats_.discard();  // what was read of the other entries is not shown
        batched_ = 0;
        size_t k = 0;
        while (kCacheTagName != names_.data() + raws_[k].name_at) {
            k++;
        }
        Raw tag = raws_[k];
        raws_.truncate();
        if (how_.rule.cache_tag_kept) {
            raws_.push_back(tag);
        }
    }

    // The status and attribute of the rest, shared out when there are many,
    // and what the listing keeps of the entries not read or not shown.
    void read_status()
    {
        stats_.add(names_.data(), raws_.data(), subs_.data(), batched_, raws_.size(),
                   raws_.size() > kShareAbove);
        stats_.finish();
        listing_->stat_errno = stats_.results(&listing_->shared);
        for (const Raw& raw : raws_) {
            nsub_ += raw.shown && raw.sub != kNoSub ? 1 : 0;
            if (raw.shown && raw.unread) {
                listing_->unread.push_back(
                    Unread{raw.name_at, raw.unread, (raw.attrib & FA_DIREC) != 0});
            }
            if (raw.mount) {
                listing_->mounts.push_back(raw.name_at);
            }
        }
    }

    // The listing's own block of the names, with room for the status of
    // its subdirectories after them, before the views of the names below
    // are taken: a copy, or for a big directory the block they were read
    // into.
    void keep_names()
    {
        names_end_ = names_.size();
        subs_at_ = (names_end_ + 7) & ~size_t{7};
        block_ = nsub_ ? subs_at_ + nsub_ * sizeof(SubdirStatus) : names_end_;
        if (names_.size() > kKeptRoom) {
            listing_->names.swap(names_);
            listing_->names.shrink();
            listing_->names.reserve(block_);
        } else {
            listing_->names.reserve(block_);
            memcpy(listing_->names.grow(names_.size()), names_.data(), names_.size());
        }
        pool_ = listing_->names.data();
    }

    // The DOS view: the entries shown, in the order of their host names.
    void sort_shown()
    {
        keep_shown(&raws_);
        order_.reserve(raws_.size());
        for (uint32_t i = 0; i < raws_.size(); i++) {
            order_.push_back(NameRef{raws_[i].name_at, i});
        }
        listing_->shared |= sort_by_name(order_.data(), order_.size(), pool_, sharing_);
    }

    // The status of the subdirectories shown, in the DOS view's order,
    // after the names.
    void keep_subdirs()
    {
        if (!nsub_) {
            return;
        }
        char* out = listing_->names.grow(block_ - names_end_);
        memset(out, 0, subs_at_ - names_end_);
        out += subs_at_ - names_end_;
        for (const NameRef& ref : order_) {
            if (raws_[ref.index].sub != kNoSub) {
                memcpy(out, &subs_[raws_[ref.index].sub], sizeof(SubdirStatus));
                out += sizeof(SubdirStatus);
            }
        }
        listing_->subdirs_at = static_cast<uint32_t>(subs_at_);
        listing_->subdir_count = static_cast<uint32_t>(nsub_);
    }

    // The records in the order of the names, after room for "." and "..".
    void make_records()
    {
        dots_ = how_.subdirectory ? 2 : 0;
        size_t count = order_.size();
        if (raws_.capacity() * sizeof(Raw) > kKeptRoom) {
            // A big directory, whose room the scratch would give back: its
            // records take the place of its working ones.
            put_in_order(raws_.data(), order_.data(), count);
            order_.clear();
            listing_->entries.take_block(&raws_, dots_ + count);
            records_in_place(listing_->entries.data(), dots_, count, how_.dos_view);
            return;
        }
        // Shared out when there are many.
        listing_->entries.reserve(dots_ + count);
        listing_->entries.grow(dots_);
        HostEntry* records = listing_->entries.grow(count);
        auto fill = [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; k++) {
                records[k] = record_of(raws_[order_[k].index], how_.dos_view);
            }
        };
        listing_->shared |=
            share_ranges(count > kShareAbove ? sharing_ : nullptr, count, kChunkEntries * 8, fill);
    }

    // A subdirectory begins with "." and "..", as on a DOS disk.
    void add_dots()
    {
        if (!how_.subdirectory) {
            return;
        }
        time_t parent_mtime = how_.parent_mtime;
        struct stat parent_st;
        if (!how_.parent_known) {
            parent_mtime =
                fstatat(fd_, "..", &parent_st, 0) == 0 ? parent_st.st_mtime : dir_st_.st_mtime;
        }
        for (size_t k = 0; k < 2; k++) {
            HostEntry e{};
            name11_from_short(k ? ".." : ".", e.name11);
            e.attrib = FA_DIREC;
            if (how_.detailed && how_.dos_view) {
                pack_dos_time(k ? parent_mtime : dir_st_.st_mtime, &e.time_word, &e.date_word);
            }
            listing_->entries[k] = e;
        }
    }

    // The short names of the DOS view, and what the listing says of itself.
    std::shared_ptr<Listing> finish()
    {
        scratch_.give_back();  // a big directory's room, before its short names are made
        if (how_.dos_view && listing_->entries.size() > dots_) {
            // The names the short names are made from, taken once the room
            // above is given back, so that the two are never held together.
            std::vector<std::string_view> shown;
            shown.reserve(listing_->entries.size() - dots_);
            for (size_t k = dots_; k < listing_->entries.size(); k++) {
                shown.emplace_back(pool_ + listing_->entries[k].name_at);
            }
            listing_->shared |= assign_short_names(shown, listing_->entries[dots_].name11,
                                                   sizeof(HostEntry), sharing_);
        }
        listing_->path = path_;
        listing_->stamp = stamp_of(dir_st_);
        listing_->detailed = how_.detailed;
        listing_->dos_view = how_.dos_view;
        listing_->loaded_ms = monotonic_ms();
        return std::move(listing_);
    }

  private:
    // The records of one getdents64 call, `n` bytes at `buf`, but "." and
    // "..": each name into the names, an entry for it into the entries.
    void take_records(const char* buf, ssize_t n)
    {
        // Room for every record of the call at once: the names take less
        // than their records, and a record is kSmallestDent bytes at least.
        // Not while batches read early point into the buffers (their room
        // was taken before).
        if (!early_) {
            names_.reserve(names_.size() + static_cast<size_t>(n));
            raws_.reserve(raws_.size() + static_cast<size_t>(n) / kSmallestDent);
        }
        for (ssize_t off = 0; off < n;) {
            auto* de = reinterpret_cast<const struct dirent64*>(buf + off);
            off += de->d_reclen;
            const char* name = de->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                if (name[1] == '\0') {
                    dot_seen_ = true;
                    dot_ino_ = static_cast<ino_t>(de->d_ino);
                }
                continue;
            }
            size_t len = strlen(name) + 1;
            bool dir = de->d_type == DT_DIR;
            if (early_ &&
                (names_.size() + len > names_.capacity() || raws_.size() == raws_.capacity() ||
                 (dir && subs_.size() == subs_.capacity()))) {
                stats_.finish();  // the batches point into what is about to move
                early_ = false;
            }
            tagged_ = tagged_ || (how_.rule.by_ctime && kCacheTagName == name);
            Raw raw{};
            raw.sub = kNoSub;
            if (dir) {
                raw.sub = static_cast<uint32_t>(subs_.size());
                subs_.grow(1);
            }
            raw.name_at = static_cast<uint32_t>(names_.size());
            memcpy(names_.grow(len), name, len);
            raws_.push_back(raw);
        }
    }

    int fd_;
    const std::string& path_;
    const struct stat& dir_st_;
    const ReadHow& how_;
    WorkSharing* sharing_;
    size_t limit_;
    std::shared_ptr<Listing> listing_;
    ScratchUse scratch_;  // before stats_, whose batches point into it
    PodBuffer<char>& names_;
    PodBuffer<Raw>& raws_;
    PodBuffer<NameRef>& order_;
    PodBuffer<SubdirStatus>& subs_;
    StatBatches stats_;
    bool dot_seen_ = false;  // the "." entry, and its inode number
    ino_t dot_ino_ = 0;
    bool early_ = false;          // batches of status are read while the names are
    size_t batched_ = 0;          // entries in batches so far
    bool tagged_ = false;         // a CACHEDIR.TAG among them, where caches are left out
    const char* pool_ = nullptr;  // the listing's block of names
    size_t dots_ = 0;             // "." and ".." before the records
    size_t nsub_ = 0;             // subdirectories shown with their status
    size_t names_end_ = 0;        // the names' end in the listing's block,
    size_t subs_at_ = 0;          // their status after them,
    size_t block_ = 0;            // and the block's size
};

// One read of the directory; with ReadHow::status_from_parent, sets
// `*other` (and reads no further) when the directory is not the one of
// `dir_st`, as its "." entry tells.
std::shared_ptr<Listing> read_once(int fd, const std::string& path, const struct stat& dir_st,
                                   const ReadHow& how, WorkSharing* sharing, size_t limit,
                                   int* read_errno, bool* other)
{
    ListingRead read(fd, path, dir_st, how, sharing, limit);
    if (!read.read_names(read_errno, other)) {
        return nullptr;
    }
    read.keep_cache_tag();
    read.read_status();
    read.keep_names();
    read.sort_shown();
    read.keep_subdirs();
    read.make_records();
    read.add_dots();
    return read.finish();
}

}  // namespace

bool parent_status_usable()
{
    return !dot_ino_differs.load(std::memory_order_relaxed);
}

std::shared_ptr<Listing> read_listing(int fd, const std::string& path, const struct stat& dir_st,
                                      const ReadHow& how, WorkSharing* sharing, size_t limit,
                                      int* read_errno)
{
    bool other = false;
    auto listing = read_once(fd, path, dir_st, how, sharing, limit, read_errno, &other);
    if (!other) {
        return listing;
    }
    // Read again from the start by the directory's own status.
    struct stat own;
    if (fstat(fd, &own) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        if (read_errno) {
            *read_errno = errno;
        }
        throw_if_device_error(errno, 2);
        return nullptr;
    }
    if (!S_ISDIR(own.st_mode) || own.st_dev != how.root_dev) {
        if (read_errno) {
            *read_errno = EXDEV;
        }
        return nullptr;
    }
    if (own.st_ino == dir_st.st_ino) {
        dot_ino_differs.store(true, std::memory_order_relaxed);
    }
    ReadHow again = how;
    again.status_from_parent = false;
    return read_once(fd, path, own, again, sharing, limit, read_errno, &other);
}

}  // namespace dos::host
