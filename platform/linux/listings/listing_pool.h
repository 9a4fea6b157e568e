// The listings that live host-directory searches read from. A search is
// its ffblk: it refers to its listing by slot and generation, so a record
// that outlives its listing (evicted, finished, or from before a restart)
// finds nothing instead of reading another search's entries. The pool is
// bounded; memory grows with the searches alive at once, never with the
// tree, and an abandoned search costs one slot until it is evicted.
//
// A listing whose search has ended is kept a little longer among the few
// most recent ones: the walk searches every directory twice in a row, for
// its subdirectories and then for its files, and the second search may
// take the first one's listing while the directory is unchanged and the
// listing is young (see reuse_window), instead of reading the directory
// and every entry's attributes again. The host's list of changed files
// searches a directory's files only once the walk comes back up from its
// subdirectories, so there are as many recent ones as a small subtree's
// searches: most directories of a tree have few below them, and their
// second search is served too. The recent ones together hold at
// most kRecentBytes, or the newest one alone when it is bigger: what the
// pool keeps beyond live searches is bounded by the largest directory read.
//
// A run owns one pool, which all its host-directory drives share, so the
// bounds hold for the run as a whole.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "platform/linux/listings/listing.h"

namespace dos::host {

class ListingPool {
  public:
    static constexpr uint8_t kSlots = 32;
    static constexpr uint8_t kRecent = 64;
    static constexpr uint8_t kNoSlot = 0xFF;
    static constexpr size_t kRecentBytes = 1 << 20;

    // Keeps `listing` for a search; when every slot is taken, the one used
    // least recently is given up.
    void put(std::shared_ptr<const Listing> listing, uint8_t* slot, uint32_t* generation);
    // The listing of a live search, or null.
    const Listing* get(uint8_t slot, uint32_t generation);
    // The same, without counting as a use of the slot.
    const Listing* peek(uint8_t slot, uint32_t generation) const;
    // How many searches hold a listing.
    int live() const;
    // Ends the search in `slot`; its listing joins the recent ones.
    void release(uint8_t slot);
    // Keeps the listing of a search that ended at its first entry.
    void remember(std::shared_ptr<const Listing> listing);
    // The listing a live search holds of the directory at host path
    // `path`, or null: a lookup in a directory being searched takes the
    // entries the search shows.
    const Listing* find_live(const std::string& path) const;
    // Whether a listing of the directory at host path `path` is kept (of
    // a live search or a recent one), whatever its age: only then can a
    // new search of it be served without reading it.
    bool may_hold(const std::string& path) const;
    // A kept listing (of a live search or a recent one) of the directory
    // with this stamp, or null; for name lookups, which any age will do.
    const Listing* find(const DirStamp& stamp) const;
    // A detailed listing of the directory with this stamp, read less than
    // the reuse window ago, for a new search; null when there is none.
    std::shared_ptr<const Listing> find_fresh(const DirStamp& stamp) const;
    void clear();

    // How long a listing may serve a later search of its directory. Short
    // enough that a listing read before a pause for a key is read afresh.
    static constexpr int64_t kDefaultReuseMs = 1000;
    int64_t reuse_window_ms = kDefaultReuseMs;

  private:
    // The newest recent listing that `match` takes, or null: a walk's
    // second search of a directory most often finds the listing of its
    // first among the newest.
    template <typename Match>
    const std::shared_ptr<const Listing>* recent_newest_first(Match match) const
    {
        for (uint8_t k = 1; k <= kRecent; k++) {
            const auto& r = recent_[(next_recent_ + kRecent - k) % kRecent];
            if (r && match(*r)) {
                return &r;
            }
        }
        return nullptr;
    }

    struct Slot {
        uint32_t generation = 0;
        uint64_t last_use = 0;
        std::shared_ptr<const Listing> listing;
    };
    Slot slots_[kSlots];
    std::shared_ptr<const Listing> recent_[kRecent];  // ended searches', newest at next_recent_-1
    uint8_t next_recent_ = 0;
    uint64_t clock_ = 0;
    uint32_t next_generation_ = 1;  // never reused, even across restarts
};

}  // namespace dos::host
