/*
 * Keeps blocks of directory data in the equal slots of one buffer and hands out pointers into it.
 * reset() sizes the buffer and must come first; after that a caller tries find() and, on null,
 * load(), which overwrites a slot. A pointer is good only until load() reuses its slot or reset()
 * or clear() frees the buffer.
 */
#include "platform/linux/fat/dir_blocks.h"

namespace fat {

void DirBlocks::reset(const Medium* medium, const Geometry* geometry)
{
    medium_ = medium;
    sector_bytes_ = geometry->bytes_per_sector;
    uint32_t cluster = geometry->cluster_bytes();
    // Clusters of 64 KB are held in 16 KB blocks, four to a cluster; one of 2 KB is a single
    // block.
    uint32_t bytes = cluster < kMaxBlockBytes ? cluster : kMaxBlockBytes;
    if (bytes < geometry->bytes_per_sector)
        bytes = geometry->bytes_per_sector;
    data_ = std::make_unique<uint8_t[]>(static_cast<size_t>(kSlots) * bytes);
    block_bytes_ = bytes;
    for (Slot& s : slots_)
        s.used = false;
    last_hit_ = 0;
    clock_ = 0;
}

void DirBlocks::clear()
{
    for (Slot& s : slots_)
        s.used = false;
    data_.reset();
    block_bytes_ = 512;
}

const uint8_t* DirBlocks::find(uint32_t dir, uint32_t block, uint32_t within)
{
    // No new use count is needed here, as this slot already has the highest one.
    if (holds(slots_[last_hit_], dir, block, within))
        return data_of(last_hit_);
    for (int i = 0; i < kSlots; i++) {
        if (holds(slots_[i], dir, block, within)) {
            slots_[i].last_use = ++clock_;
            last_hit_ = i;
            return data_of(i);
        }
    }
    return nullptr;
}

const uint8_t* DirBlocks::load(uint32_t dir, uint32_t block, uint64_t lba, uint32_t sectors,
                               Area area)
{
    int victim = 0;
    for (int i = 1; i < kSlots; i++)
        if (slots_[victim].used &&
            (!slots_[i].used || slots_[i].last_use < slots_[victim].last_use))
            victim = i;
    Slot* s = &slots_[victim];
    // Given up before the read, so that a failed one leaves no half-overwritten block for find()
    // to return.
    s->used = false;
    if (!data_)
        return nullptr;
    if (!medium_->read(lba, sectors, data_of(victim), area).is_ok())
        return nullptr;
    *s = Slot{dir, block, sectors * sector_bytes_, ++clock_, true};
    last_hit_ = victim;
    return data_of(victim);
}

}  // namespace fat
