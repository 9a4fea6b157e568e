// The bounded pool of directory listings.

#include "platform/host/dos/listing_pool.h"

namespace dos::host {

bool DirStamp::operator==(const DirStamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
}

void ListingPool::put(std::unique_ptr<Listing> listing, uint8_t* slot, uint32_t* generation) {
    uint8_t pick = 0;
    // A free slot ends the scan at once, so a listing is given up only when the pool is full. With
    // last uses 9, 4 and 7 in the first three slots and larger ones after them, pick moves from 0
    // to 1 and stays there.
    for (uint8_t i = 0; i < kSlots; i++) {
        if (!slots_[i].listing) {
            pick = i;
            break;
        }
        if (slots_[i].last_use < slots_[pick].last_use) {
            pick = i;
        }
    }
    Slot& s = slots_[pick];
    s.listing = std::move(listing);
    // The new number makes get() refuse a record that still holds this slot's earlier generation.
    s.generation = next_generation_++;
    s.last_use = ++clock_;
    *slot = pick;
    *generation = s.generation;
}

Listing* ListingPool::get(uint8_t slot, uint32_t generation) {
    if (slot >= kSlots || !slots_[slot].listing || slots_[slot].generation != generation) {
        return nullptr;
    }
    slots_[slot].last_use = ++clock_;
    return slots_[slot].listing.get();
}

void ListingPool::release(uint8_t slot) {
    if (slot < kSlots) {
        slots_[slot].listing.reset();
    }
}

// A lookup here is no use of the slot: last_use stays as it was, so the listing found may still be
// the next one evicted, which ends the life of the returned pointer.
const Listing* ListingPool::find(const DirStamp& stamp) const {
    for (const Slot& s : slots_) {
        if (s.listing && s.listing->stamp == stamp) {
            return s.listing.get();
        }
    }
    return nullptr;
}

void ListingPool::clear() {
    for (Slot& s : slots_) {
        // next_generation_ is left alone, so listings put here later do not start again from
        // numbers that old records hold.
        s.listing.reset();
    }
}

int ListingPool::live() const {
    int n = 0;
    for (const Slot& s : slots_) {
        n += s.listing ? 1 : 0;
    }
    return n;
}

ListingPool& listing_pool() {
    static ListingPool pool;
    return pool;
}

}  // namespace dos::host
