#include "platform/linux/fat/fat_table.h"

namespace fat {

// Entries at or above these end a chain (FF7h and its kin mark a bad
// cluster, which no chain may contain; it ends the chain too).
constexpr uint32_t kFat12End = 0xFF7;
constexpr uint32_t kFat16End = 0xFFF7;
constexpr uint32_t kFat32End = 0x0FFFFFF7;
constexpr uint32_t kFat32Mask = 0x0FFFFFFF;  // the top 4 bits are reserved

void FatTable::reset(const Medium* medium, const Geometry* geometry)
{
    medium_ = medium;
    g_ = geometry;
    for (Slot& s : slots_)
        s.used = false;
    clock_ = 0;
}

// One byte of the first FAT, through the sector cache.
Status FatTable::byte_at(uint64_t offset, uint8_t* byte)
{
    uint64_t sector = offset / g_->bytes_per_sector;
    uint32_t within = static_cast<uint32_t>(offset % g_->bytes_per_sector);
    Slot* victim = &slots_[0];
    for (Slot& s : slots_) {
        if (s.used && s.sector == sector) {
            s.last_use = ++clock_;
            *byte = s.data[within];
            return Status::ok();
        }
        if (!s.used || (victim->used && s.last_use < victim->last_use))
            victim = &s;
    }
    victim->used = false;
    Status st = medium_->read(g_->reserved_sectors + sector, 1, victim->data, Area::kFat);
    if (!st.is_ok())
        return st;
    victim->used = true;
    victim->sector = sector;
    victim->last_use = ++clock_;
    *byte = victim->data[within];
    return Status::ok();
}

Status FatTable::next(uint32_t cluster, uint32_t* next)
{
    if (cluster < 2 || cluster > g_->last_cluster())
        return Status::damaged();
    uint32_t value = 0;
    uint32_t end = 0;
    uint8_t b[4];
    Status st = Status::ok();
    switch (g_->type) {
    case FatType::kFat12: {
        // 12-bit entries packed in pairs into three bytes: entry N starts
        // at byte N + N/2, and its two bytes may lie in different sectors,
        // so each byte is fetched on its own.
        uint64_t at = cluster + cluster / 2;
        if (!(st = byte_at(at, &b[0])).is_ok() || !(st = byte_at(at + 1, &b[1])).is_ok())
            return st;
        value = static_cast<uint32_t>(b[0] | b[1] << 8);
        value = (cluster & 1) ? value >> 4 : value & 0xFFF;
        end = kFat12End;
        break;
    }
    case FatType::kFat16: {
        uint64_t at = static_cast<uint64_t>(cluster) * 2;
        for (int i = 0; i < 2; i++)
            if (!(st = byte_at(at + i, &b[i])).is_ok())
                return st;
        value = static_cast<uint32_t>(b[0] | b[1] << 8);
        end = kFat16End;
        break;
    }
    case FatType::kFat32: {
        uint64_t at = static_cast<uint64_t>(cluster) * 4;
        for (int i = 0; i < 4; i++)
            if (!(st = byte_at(at + i, &b[i])).is_ok())
                return st;
        value = (static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24) &
                kFat32Mask;
        end = kFat32End;
        break;
    }
    }
    if (value >= end) {
        *next = 0;
        return Status::ok();
    }
    if (value < 2 || value > g_->last_cluster())
        return Status::damaged();
    *next = value;
    return Status::ok();
}

}  // namespace fat
