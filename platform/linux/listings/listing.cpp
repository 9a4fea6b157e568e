// Listings: their stamps and the clock they are aged by.

#include "platform/linux/listings/listing.h"

namespace dos::host {

// Directory states are compared by stamp, and a subdirectory's saved status is found by name. A
// record that subdir finds can pass through status_of_subdir and stamp_of, giving a stamp
// comparable with one from a real stat.
bool DirStamp::operator==(const DirStamp& o) const
{
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
}

DirStamp stamp_of(const struct stat& st)
{
    DirStamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

// Fields the record lacks stay zero, and the mode carries no permission bits.
void status_of_subdir(const SubdirStatus& sub, dev_t dev, struct stat* st)
{
    memset(st, 0, sizeof *st);
    st->st_dev = dev;
    st->st_ino = sub.ino;
    st->st_mode = S_IFDIR;
    st->st_size = sub.size;
    st->st_mtim = sub.mtime;
    st->st_ctim = sub.ctime;
}

// The binary search needs the records sorted in strcmp order of their names.
bool Listing::subdir(const char* name, SubdirStatus* out) const
{
    const char* records = names.data() + subdirs_at;
    size_t lo = 0, hi = subdir_count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        // Copied because a character buffer promises no alignment; after a miss, *out holds the
        // last record probed.
        memcpy(out, records + mid * sizeof *out, sizeof *out);
        int c = strcmp(names.data() + out->name_at, name);
        if (c == 0) {
            return true;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return false;
}

int64_t monotonic_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Rounds down: 2 s and 345678901 ns give 2345.
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace dos::host
