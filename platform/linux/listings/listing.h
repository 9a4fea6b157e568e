// A host directory's entries in the DOS view, packed: a fixed record per
// entry and every host name in one block, so that a listing costs about
// 28 bytes an entry and its names, and no allocation per name.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace dos::host {

// A growing array of plain records in one block. Growth goes through
// realloc, which moves a large block by remapping its pages instead of
// copying them, so a directory of a million entries never holds two
// copies of its names at once.
template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    PodBuffer(PodBuffer&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_)
    {
        o.data_ = nullptr;
        o.size_ = o.cap_ = 0;
    }
    ~PodBuffer() { free(data_); }

    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // Room for `n` more records; the new ones are left as they are.
    T* grow(size_t n)
    {
        if (size_ + n > cap_) {
            size_t cap = cap_ ? cap_ : 16;
            while (cap < size_ + n) {
                cap *= 2;
            }
            reserve(cap);
        }
        T* at = data_ + size_;
        size_ += n;
        return at;
    }
    void push_back(const T& v) { *grow(1) = v; }
    void reserve(size_t cap)
    {
        if (cap <= cap_) {
            return;
        }
        void* p = realloc(data_, cap * sizeof(T));
        if (!p) {
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(p);
        cap_ = cap;
    }
    // Gives back the room past the end.
    void shrink()
    {
        if (size_ && size_ < cap_) {
            if (void* p = realloc(data_, size_ * sizeof(T))) {
                data_ = static_cast<T*>(p);
                cap_ = size_;
            }
        }
    }
    void swap(PodBuffer& o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
    }
    // Takes the block of `from`, records of another plain type no larger
    // than these, as `n` of these records (realloc moves it as needed),
    // leaving `from` empty. The block's bytes stay as they were, for the
    // caller to turn into these records in place, so that a big
    // directory's records are never held twice.
    template <typename U>
    void take_block(PodBuffer<U>* from, size_t n)
    {
        static_assert(sizeof(U) <= sizeof(T));
        void* p = realloc(from->data_, (n ? n : 1) * sizeof(T));
        if (!p) {
            throw std::bad_alloc();  // `from` keeps its block
        }
        free(data_);
        data_ = static_cast<T*>(p);
        size_ = n;
        cap_ = n ? n : 1;
        from->data_ = nullptr;
        from->size_ = from->cap_ = 0;
    }
    // Keeps the first `n` records (and the room).
    void keep_first(size_t n) { size_ = std::min(size_, n); }
    // Forgets the records and keeps the room, for records to come.
    void truncate() { size_ = 0; }
    void clear()
    {
        free(data_);
        data_ = nullptr;
        size_ = cap_ = 0;
    }

  private:
    template <typename>
    friend class PodBuffer;

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t cap_ = 0;
};

// One entry of a host directory in the DOS view.
struct HostEntry {
    char name11[11];  // short name in the 11-byte form, for matching
    uint8_t attrib;
    uint16_t time_word;
    uint16_t date_word;
    uint32_t size;
    uint32_t name_at;  // host name at Listing::names + name_at; "" for "." and ".."
    bool is_link;      // a symbolic link (to a regular file, unless shown by its own status)
};

// What identifies a directory's contents as they were loaded: a change of
// its entries changes its modification or status-change time.
struct DirStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    bool operator==(const DirStamp& o) const;
};

DirStamp stamp_of(const struct stat& st);

// A subdirectory's status as its parent's read found it: what a read of
// the subdirectory needs of its own status, where the directory opened by
// that name proves to be the same one.
struct SubdirStatus {
    uint32_t name_at;  // its host name in Listing::names
    ino_t ino;
    off_t size;
    struct timespec mtime;
    struct timespec ctime;
};

// The status a directory read takes from the record of it: a directory on
// the device `dev`.
void status_of_subdir(const SubdirStatus& sub, dev_t dev, struct stat* st);

// An entry whose stored attribute could not be read.
struct Unread {
    uint32_t name_at;  // its host name in Listing::names
    int err;           // why, an errno
    bool is_dir;
};

struct Listing {
    std::string path;  // the host path it was read from, whole
    DirStamp stamp;
    bool detailed = false;    // attributes, dates and sizes filled in
    bool dos_view = true;     // short names and dates; else blank short names, no dates
    bool read_ahead = false;  // read by a helper ahead of the walk
    bool shared = false;      // its entries' status read by more than one thread
    int64_t loaded_ms = 0;    // when it was read, on the monotonic clock
    PodBuffer<HostEntry> entries;
    PodBuffer<char> names;  // host names, each NUL-terminated; the first is ""
    // What could not be looked at: the first error met on an entry's status
    // (the directory cannot be searched), 0 for none, and the entries whose
    // stored attribute could not be read.
    int stat_errno = 0;
    PodBuffer<Unread> unread;
    // The entries that are mount points (another file system, another
    // mount of the drive's own), which the listing does not show: their
    // host names in names.
    PodBuffer<uint32_t> mounts;
    // The status of the subdirectories shown, in the order of the entries:
    // subdir_count records in the names block, after the names, from
    // offset subdirs_at (a multiple of 8), so that they cost no block of
    // their own.
    uint32_t subdirs_at = 0;
    uint32_t subdir_count = 0;

    const char* host_name(const HostEntry& e) const { return names.data() + e.name_at; }
    // The status of the subdirectory of host name `name` into `*out`;
    // false where there is none.
    bool subdir(const char* name, SubdirStatus* out) const;
    // The `k`th of the subdirectories' status records.
    SubdirStatus subdir_record(size_t k) const
    {
        SubdirStatus s;
        memcpy(&s, names.data() + subdirs_at + k * sizeof s, sizeof s);
        return s;
    }
    // Memory held, for the bounds on listings kept.
    size_t bytes() const { return entries.size() * sizeof(HostEntry) + names.size(); }
};

// Milliseconds on the monotonic clock.
int64_t monotonic_ms();

}  // namespace dos::host
