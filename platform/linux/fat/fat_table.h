// The file allocation table: the next cluster of a chain, read through a
// small cache of FAT sectors so memory stays bounded whatever the volume's
// size. Only the first FAT is read; the copies are DOS's spare.
#pragma once

#include <stdint.h>

#include "platform/linux/fat/bpb.h"
#include "platform/linux/fat/medium.h"

namespace fat {

class FatTable {
  public:
    void reset(const Medium* medium, const Geometry* geometry);

    // The cluster after `cluster` in its chain: *next is 0 when the chain
    // ends there. A link to a cluster the volume does not have (free, 1,
    // bad, or past the last cluster) is damage.
    Status next(uint32_t cluster, uint32_t* next);

  private:
    static constexpr int kSlots = 4;
    static constexpr uint32_t kMaxSectorBytes = 4096;

    Status byte_at(uint64_t offset, uint8_t* byte);

    struct Slot {
        uint64_t sector;  // FAT-relative sector held, valid when used
        uint32_t last_use;
        bool used;
        uint8_t data[kMaxSectorBytes];
    };

    const Medium* medium_ = nullptr;
    const Geometry* g_ = nullptr;
    Slot slots_[kSlots];  // least recently used is replaced
    uint32_t clock_ = 0;  // use counter for the replacement
};

}  // namespace fat
