// The tests' view of host-directory drives: what the searches hold and
// where their listings came from. In a library that only tests link.
#pragma once

#include "platform/dos.h"
#include "platform/linux/drive/drive.h"

namespace dos::host::testing {

// Searches that hold a listing in the run's pool.
int live_searches();

// What the listing behind the live search in `rec` is: read by a helper
// ahead of the walk; read with its entries shared out among threads.
// False for a search that holds no listing.
bool search_read_ahead(const ffblk* rec);
bool search_shared(const ffblk* rec);

// Helpers reading ahead for `drive`, a host-directory drive: 0 before its
// first search that asks for subdirectories, and on one core.
int read_ahead_helpers(Drive* drive);

// Waits until the helpers of `drive` have read every directory they may
// take (all but the one nearest the walk) and sleep. False when that has
// not come within `limit_ms`, so that a fault fails instead of hanging.
bool wait_read_ahead_idle(Drive* drive, int limit_ms = 20000);

}  // namespace dos::host::testing
