// The tests' view of host-directory drives.

#include "seams/host_drive_seams.h"

#include <sched.h>

#include "platform/host/hostdir/host_drive.h"
#include "platform/host/hostdir/host_search.h"
#include "platform/host/listings/listing_pool.h"
#include "platform/host/packing/le.h"
#include "platform/host/read_ahead/read_ahead.h"

namespace dos::host {

struct PoolProbe {
    static int live()
    {
        int n = 0;
        for (const ListingPool::Slot& s : listing_pool().slots_) {
            n += s.listing ? 1 : 0;
        }
        return n;
    }
    static const Listing* of(const ffblk* rec)
    {
        uint8_t slot = static_cast<uint8_t>(rec->ff_reserved[kPoolSlot]);
        if (slot >= ListingPool::kSlots) {
            return nullptr;
        }
        const ListingPool::Slot& s = listing_pool().slots_[slot];
        return s.generation == le::le32(rec->ff_reserved + kGeneration) ? s.listing.get() : nullptr;
    }
};

struct DriveProbe {
    static ReadAhead* of(Drive* drive)
    {
        auto* host = dynamic_cast<HostDrive*>(drive);
        return host ? host->read_ahead_.get() : nullptr;
    }
    // All helpers asleep, with no job left that one of them may take.
    static bool idle(ReadAhead* r)
    {
        if (r->sleeping_.load() != static_cast<int>(r->threads_.size())) {
            return false;
        }
        int queued = 0;
        for (const auto& deque : r->deques_) {
            std::shared_ptr<ReadAhead::Job> two[2];
            r->nearest_two(*deque, two);
            queued += (two[0] ? 1 : 0) + (two[1] ? 1 : 0);
        }
        return queued < 2;
    }
};

namespace testing {

int read_ahead_helpers(Drive* drive)
{
    ReadAhead* r = DriveProbe::of(drive);
    return r ? r->helpers() : 0;
}

bool wait_read_ahead_idle(Drive* drive, int limit_ms)
{
    ReadAhead* r = DriveProbe::of(drive);
    if (!r) {
        return true;
    }
    int64_t until = monotonic_ms() + limit_ms;
    while (!DriveProbe::idle(r)) {
        if (monotonic_ms() > until) {
            return false;
        }
        sched_yield();
    }
    return true;
}

int live_searches()
{
    return PoolProbe::live();
}

bool search_read_ahead(const ffblk* rec)
{
    const Listing* listing = PoolProbe::of(rec);
    return listing && listing->read_ahead;
}

bool search_shared(const ffblk* rec)
{
    const Listing* listing = PoolProbe::of(rec);
    return listing && listing->shared;
}

}  // namespace testing
}  // namespace dos::host
