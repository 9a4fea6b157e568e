// Where a host-directory search keeps its state in ff_reserved, after the
// header every drive shares (drive.h).
#pragma once

#include "platform/linux/drive/drive.h"

namespace dos::host {

constexpr int kNextIndex = kSearchPrivate;       // 3 bytes: next entry to look at
constexpr int kPoolSlot = kSearchPrivate + 3;    // listing slot, kNoSlot when done
constexpr int kGeneration = kSearchPrivate + 4;  // 4 bytes: the slot's generation

}  // namespace dos::host
