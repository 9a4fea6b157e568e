// The search protocol of host-directory drives: a search lives in its
// ffblk, which names its listing in the pool and the next entry to look at.

#include "platform/linux/hostdir/host_search.h"

#include <string.h>

#include "platform/common/dos_names.h"
#include "platform/linux/hostdir/host_drive.h"
#include "platform/linux/listings/listing_pool.h"
#include "platform/linux/packing/le.h"

namespace dos::host {

// DOS's attribute rule: read-only and archive never keep an entry out;
// hidden, system and directory entries need their bit in the search.
static bool entry_matches(const HostEntry& e, const ffblk* rec)
{
    uint8_t search = static_cast<uint8_t>(rec->ff_reserved[kSearchAttrib]);
    return search_attr_matches(search, e.attrib) &&
           name11_matches(rec->ff_reserved + kSearchTemplate, e.name11);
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
    char name[13];
    short_from_name11(e.name11, name);
    fill_found(rec, e.attrib, e.time_word, e.date_word, e.size, name);
}

// Hands the entry at `index` to the record and looks ahead for the next
// match: a search with nothing left gives its listing up at once, so only
// searches that still have entries to give hold memory.
static void advance(ListingPool& pool, std::shared_ptr<const Listing>* owned,
                    const Listing* listing, uint8_t slot, size_t index, ffblk* rec)
{
    fill_record(listing->entries[index], rec);
    size_t next = next_match(*listing, rec, index + 1);
    char* priv = rec->ff_reserved;
    if (next >= listing->entries.size() || next > 0xFFFFFF) {
        if (slot != ListingPool::kNoSlot) {
            pool.release(slot);
        } else if (owned) {
            pool.remember(std::move(*owned));
        }
        priv[kPoolSlot] = static_cast<char>(ListingPool::kNoSlot);
        return;
    }
    le::put_le24(priv + kNextIndex, static_cast<uint32_t>(next));
    if (owned) {
        uint32_t generation;
        pool.put(std::move(*owned), &slot, &generation);
        le::put_le32(priv + kGeneration, generation);
    }
    priv[kPoolSlot] = static_cast<char>(slot);
}

bool HostDrive::find_first(const DirPath& dir, ffblk* rec)
{
    bool subdirs = (static_cast<uint8_t>(rec->ff_reserved[kSearchAttrib]) & FA_DIREC) != 0;
    std::shared_ptr<const Listing> listing =
        load(dir, true, true, subdirs ? Ahead::kDosWalk : Ahead::kNone);
    if (!listing) {
        return false;
    }
    size_t first = next_match(*listing, rec, 0);
    if (first >= listing->entries.size()) {
        return false;
    }
    const Listing* raw = listing.get();
    advance(pool_, &listing, raw, ListingPool::kNoSlot, first, rec);
    return true;
}

bool HostDrive::find_next(ffblk* rec)
{
    uint8_t slot = static_cast<uint8_t>(rec->ff_reserved[kPoolSlot]);
    const Listing* listing = pool_.get(slot, le::le32(rec->ff_reserved + kGeneration));
    if (!listing) {
        return false;
    }
    size_t index = le::le24(rec->ff_reserved + kNextIndex);
    if (index >= listing->entries.size()) {
        return false;
    }
    advance(pool_, nullptr, listing, slot, index, rec);
    return true;
}

// One load and two passes over the listing, its directories first: no
// record in the pool, no second look at the directory. A search with the
// directory bit reads ahead as a walk of the whole tree does.
bool HostDrive::search_whole(const DirPath& dir, uint8_t attrib, EntrySink& sink)
{
    std::shared_ptr<const Listing> listing =
        load(dir, true, true, (attrib & FA_DIREC) ? Ahead::kWholeTree : Ahead::kNone);
    if (!listing) {
        return false;
    }
    ffblk rec;
    memset(&rec, 0, sizeof rec);
    for (bool dirs : {true, false}) {
        for (const HostEntry& e : listing->entries) {
            if (((e.attrib & FA_DIREC) != 0) == dirs && search_attr_matches(attrib, e.attrib)) {
                fill_record(e, &rec);
                sink.entry(rec, listing->host_name(e));
            }
        }
    }
    return true;
}

}  // namespace dos::host
