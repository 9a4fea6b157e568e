// The partition table of a partitioned image: where its FAT partitions
// start. Primary partitions are numbered 1 to 4 by their slot, logical ones
// in an extended partition from 5 on, in the order of their chain.
#pragma once

#include <stdint.h>

#include "platform/linux/fat/medium.h"

namespace fat {

// Partition table entries and chain links count in 512-byte sectors.
constexpr uint32_t kMbrSectorBytes = 512;

// Finds partition `number` (1 and up) of the table in sector 0, or with
// number 0 the first one of a FAT type, and gives its first sector.
// A partition that is missing, or of no FAT type, is unknown media.
Status find_partition(const Medium& medium, unsigned number, uint64_t* start_lba);

// True when the 512-byte sector ends with the 55h AAh signature.
bool has_boot_signature(const uint8_t* sector);

}  // namespace fat
