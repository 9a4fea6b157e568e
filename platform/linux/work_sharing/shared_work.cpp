// Work in chunks, taken by whichever threads come.

#include "platform/linux/work_sharing/shared_work.h"

#include <algorithm>

namespace dos::host {

// Rounds up: 10 items in chunks of 4 make 3 chunks, the last holding 2. `chunk` must not be 0.
SharedWork::SharedWork(size_t count, size_t chunk)
    : count_(count), chunk_(chunk), chunks_((count + chunk - 1) / chunk)
{
}

void SharedWork::run_chunks(bool owner)
{
    for (;;) {
        // Relaxed is enough, as this only hands out each index once; finished_ does the
        // publishing.
        size_t c = next_.fetch_add(1, std::memory_order_relaxed);
        if (c >= chunks_) {
            return;
        }
        if (!owner) {
            shared_.store(true, std::memory_order_relaxed);
        }
        run_range(c * chunk_, std::min(count_, (c + 1) * chunk_));
        // Makes this chunk's writes visible to wait_finished's acquire load; only the last chunk
        // to end wakes the waiters.
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks_) {
            finished_.notify_all();
        }
    }
}

void SharedWork::wait_finished()
{
    for (size_t seen; (seen = finished_.load(std::memory_order_acquire)) < chunks_;) {
        finished_.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace dos::host
