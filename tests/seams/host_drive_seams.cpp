// The tests' view of host-directory drives.

#include "seams/host_drive_seams.h"

#include <sched.h>

#include "platform/linux/dos_services/run.h"
#include "platform/linux/hostdir/host_drive.h"
#include "platform/linux/hostdir/host_search.h"
#include "platform/linux/listings/listing_pool.h"
#include "platform/linux/packing/le.h"
#include "platform/linux/read_ahead/read_ahead.h"

namespace dos::host::testing {

static const ReadAhead* read_ahead_of(Drive* drive)
{
    // The cast gives null for a drive of another kind, as for a null pointer, so callers have to
    // check the result before using it.
    auto* host = dynamic_cast<HostDrive*>(drive);
    return host ? host->started_read_ahead() : nullptr;
}

// The listing behind the live search in `rec`, in the run's pool.
static const Listing* listing_of(const ffblk* rec)
{
    // The record's reserved bytes name the listing by pool slot and generation, and the lookup
    // takes both.
    uint8_t slot = static_cast<uint8_t>(rec->ff_reserved[kPoolSlot]);
    return run().listings.peek(slot, le::le32(rec->ff_reserved + kGeneration));
}

int read_ahead_helpers(Drive* drive)
{
    const ReadAhead* r = read_ahead_of(drive);
    return r ? r->helpers() : 0;
}

bool wait_read_ahead_idle(Drive* drive, int limit_ms)
{
    const ReadAhead* r = read_ahead_of(drive);
    if (!r) {
        return true;
    }
    int64_t until = monotonic_ms() + limit_ms;
    while (!r->idle()) {
        // The deadline is tested only after idle() has said no, so even a limit of 0 gets one look
        // at the helpers.
        if (monotonic_ms() > until) {
            return false;
        }
        // Yields instead of sleeping: helpers waiting for this core can run, and the end of their
        // work is noticed soon.
        sched_yield();
    }
    return true;
}

int live_searches()
{
    return run().listings.live();
}

bool search_read_ahead(const ffblk* rec)
{
    const Listing* listing = listing_of(rec);
    return listing && listing->read_ahead;
}

bool search_shared(const ffblk* rec)
{
    const Listing* listing = listing_of(rec);
    return listing && listing->shared;
}

}  // namespace dos::host::testing
