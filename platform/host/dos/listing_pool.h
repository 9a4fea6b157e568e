// The listings that live host-directory searches read from. A search is
// its ffblk: it refers to its listing by slot and generation, so a record
// that outlives its listing (evicted, finished, or from before a restart)
// finds nothing instead of reading another search's entries. The pool is
// bounded; memory grows with the searches alive at once, never with the
// tree, and an abandoned search costs one slot until it is evicted.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace dos::host {

// One entry of a host directory in the DOS view.
struct HostEntry {
    char name11[11];        // short name in the 11-byte form, for matching
    char name[13];          // short name as "NAME.EXT"
    std::string host_name;  // empty for "." and ".."
    uint8_t attrib;
    uint16_t time_word;
    uint16_t date_word;
    uint32_t size;
    bool is_link;  // a symbolic link to a regular file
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

struct Listing {
    DirStamp stamp;
    bool detailed = false;  // attributes, dates and sizes filled in
    std::vector<HostEntry> entries;
};

class ListingPool {
public:
    static constexpr uint8_t kSlots = 32;
    static constexpr uint8_t kNoSlot = 0xFF;

    // Keeps `listing` for a search; when every slot is taken, the one used
    // least recently is given up.
    void put(std::unique_ptr<Listing> listing, uint8_t* slot, uint32_t* generation);
    // The listing of a live search, or null.
    Listing* get(uint8_t slot, uint32_t generation);
    void release(uint8_t slot);
    // A kept listing of the directory with this stamp, or null.
    const Listing* find(const DirStamp& stamp) const;
    void clear();
    int live() const;

private:
    struct Slot {
        uint32_t generation = 0;
        uint64_t last_use = 0;
        std::unique_ptr<Listing> listing;
    };
    Slot slots_[kSlots];
    uint64_t clock_ = 0;
    uint32_t next_generation_ = 1;  // never reused, even across restarts
};

// The pool shared by all host-directory drives.
ListingPool& listing_pool();

}  // namespace dos::host
