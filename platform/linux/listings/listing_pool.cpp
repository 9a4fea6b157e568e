// The bounded pool of directory listings.

#include "platform/linux/listings/listing_pool.h"

namespace dos::host {

// A free slot ends the scan at once. Otherwise the smallest last_use wins, and the listing evicted
// there is dropped outright, not passed to remember().
void ListingPool::put(std::shared_ptr<const Listing> listing, uint8_t* slot, uint32_t* generation)
{
    uint8_t pick = 0;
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
    // The new number makes peek() refuse a reference the slot's previous search still holds.
    s.generation = next_generation_++;
    s.last_use = ++clock_;
    *slot = pick;
    *generation = s.generation;
}

const Listing* ListingPool::get(uint8_t slot, uint32_t generation)
{
    const Listing* listing = peek(slot, generation);
    if (listing) {
        slots_[slot].last_use = ++clock_;
    }
    return listing;
}

const Listing* ListingPool::peek(uint8_t slot, uint32_t generation) const
{
    // The range test also turns away kNoSlot. release() and clear() leave the generation as it is,
    // so a reference to an emptied slot can still match here and gets null from the empty pointer
    // below.
    if (slot >= kSlots || slots_[slot].generation != generation) {
        return nullptr;
    }
    return slots_[slot].listing.get();
}

int ListingPool::live() const
{
    int n = 0;
    for (const Slot& s : slots_) {
        n += s.listing ? 1 : 0;
    }
    return n;
}

// Takes no generation, so the caller must know that the slot is still its own. A second release
// does nothing.
void ListingPool::release(uint8_t slot)
{
    if (slot >= kSlots || !slots_[slot].listing) {
        return;
    }
    remember(std::move(slots_[slot].listing));
    slots_[slot].listing.reset();
}

void ListingPool::remember(std::shared_ptr<const Listing> listing)
{
    // The older ones stay, the newest first, while all fit in the bound.
    size_t bytes = listing->bytes();
    // Starts at 1 and stops short of kRecent, which would be the entry overwritten below. An older
    // listing that does not fit is dropped, but the scan goes on: after a new one of 600 KiB, one
    // of 500 KiB goes and a still older one of 300 KiB stays.
    for (uint8_t k = 1; k < kRecent; k++) {
        std::shared_ptr<const Listing>& older = recent_[(next_recent_ + kRecent - k) % kRecent];
        if (older && bytes + older->bytes() <= kRecentBytes) {
            bytes += older->bytes();
        } else {
            older.reset();
        }
    }
    recent_[next_recent_] = std::move(listing);
    next_recent_ = static_cast<uint8_t>((next_recent_ + 1) % kRecent);
}

const Listing* ListingPool::find_live(const std::string& path) const
{
    for (const Slot& s : slots_) {
        if (s.listing && s.listing->path == path) {
            return s.listing.get();
        }
    }
    return nullptr;
}

// Compares paths alone, so find_fresh() may still return null after a true here.
bool ListingPool::may_hold(const std::string& path) const
{
    for (const Slot& s : slots_) {
        if (s.listing && s.listing->path == path) {
            return true;
        }
    }
    return recent_newest_first([&](const Listing& r) { return r.path == path; }) != nullptr;
}

// The pointer is borrowed: a later put(), remember(), release() or clear() may free the listing.
const Listing* ListingPool::find(const DirStamp& stamp) const
{
    for (const Slot& s : slots_) {
        if (s.listing && s.listing->stamp == stamp) {
            return s.listing.get();
        }
    }
    const auto* r = recent_newest_first([&](const Listing& l) { return l.stamp == stamp; });
    return r ? r->get() : nullptr;
}

std::shared_ptr<const Listing> ListingPool::find_fresh(const DirStamp& stamp) const
{
    int64_t now = monotonic_ms();
    auto fresh = [&](const Listing& l) {
        // With a window of 1000, a listing loaded at 5000 serves at 5999 but not at 6000.
        return l.detailed && l.stamp == stamp && now - l.loaded_ms < reuse_window_ms;
    };
    for (const Slot& s : slots_) {
        if (s.listing && fresh(*s.listing)) {
            return s.listing;
        }
    }
    const auto* r = recent_newest_first(fresh);
    return r ? *r : nullptr;
}

// next_generation_ runs on, so references from before find nothing even once their slots are
// filled again.
void ListingPool::clear()
{
    for (Slot& s : slots_) {
        s.listing.reset();
    }
    for (auto& r : recent_) {
        r.reset();
    }
    next_recent_ = 0;
    reuse_window_ms = kDefaultReuseMs;
}

}  // namespace dos::host
