// Reading ahead of a walk. When the walk has listed a directory, it goes
// into that directory's subdirectories next, one after the other, and
// lists each; a few helper threads read those listings meanwhile, deepest
// and nearest first, so that the walk finds them ready. A listing read
// ahead serves only while its directory is unchanged and the listing is
// younger than the pool's reuse window, the same rule as a listing kept
// from an earlier search; anything else is read afresh by the walk.
//
// The helpers only read: no state of the run is touched off the calling
// thread, no device-error hook runs there (a directory that fails is left
// for the walk to read, which meets the error itself), and the memory held
// by listings not yet taken is bounded.
#pragma once

#include <string>
#include <vector>

#include "platform/host/hostdir/host_drive.h"

namespace dos::host {

class Prefetcher {
  public:
    // False on a machine with one core: nothing is read ahead.
    bool running();
    // Queues these directories, to be read in this order before anything
    // queued earlier; none is queued twice. Each one read has its own
    // subdirectories queued in turn (subdirs_ahead), so the helpers keep
    // ahead of the walk, within a bound on the memory they hold.
    void want(std::vector<AheadDir> dirs, const ReadHow& how);
    // The listing read ahead for `path` when it is still good for the
    // directory with `stamp`: waits for one being read, takes one back
    // from the queue (null: the caller reads it), drops a stale one.
    std::shared_ptr<const Listing> take(const std::string& path, const DirStamp& stamp,
                                        int64_t window_ms);
    // Forgets everything queued and read; waits for the helpers' reads.
    void clear();

    // How many helpers to start (the default comes from the core count);
    // takes effect at the first use.
    static void set_helpers(int n);
};

Prefetcher& prefetcher();

}  // namespace dos::host
