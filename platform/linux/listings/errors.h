// Host errors as DOS device errors.
#pragma once

#include <stdint.h>

namespace dos::host {

// Turns errno `err` into a DeviceError (thrown) where it is one: an
// input/output error is a read fault, a vanished medium is not ready, a
// broken connection (a stale or lost network or FUSE mount) a general
// failure. Anything else (no such file, no permission) is an ordinary
// failure and returns. `area` is the disk area the call touched.
void throw_if_device_error(int err, uint8_t area);

}  // namespace dos::host
