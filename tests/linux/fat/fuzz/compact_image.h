// The compact form of a disk image that the fuzz target reads besides raw
// images: most of a large image is zero, so an input names the image's
// size and only the bytes that are not. That reaches what a raw input of
// a few hundred kilobytes cannot: a root behind a FAT of 1 GiB, loops and
// cycles on a volume of 268 million clusters.
//
//   "QFZS"                        4 bytes, the mark of the form
//   size in 512-byte sectors      32-bit little-endian, at most kMaxSectors
//   records, to the input's end:  32-bit sector number, 16-bit length n,
//                                 n bytes written from that sector on
//
// A record past the image's end is cut there; an incomplete last record
// is dropped.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <vector>

namespace fat_fuzz {

constexpr char kCompactMark[4] = {'Q', 'F', 'Z', 'S'};
constexpr uint64_t kCompactSectorBytes = 512;
constexpr uint32_t kMaxSectors = 1u << 23;  // 4 GiB

inline bool is_compact(const uint8_t* data, size_t size)
{
    return size >= 8 && memcmp(data, kCompactMark, 4) == 0;
}

inline uint32_t load_le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

// Writes the image that a compact input describes into fd (an empty file:
// its holes read as zero). False when fd cannot take it.
inline bool expand(const uint8_t* data, size_t size, int fd)
{
    uint32_t sectors = load_le(data + 4, 4);
    if (sectors > kMaxSectors)
        sectors = kMaxSectors;
    uint64_t end = sectors * kCompactSectorBytes;
    if (ftruncate(fd, static_cast<off_t>(end)) != 0)
        return false;
    size_t at = 8;
    while (size - at >= 6) {
        uint64_t offset = load_le(data + at, 4) * kCompactSectorBytes;
        size_t n = load_le(data + at + 4, 2);
        at += 6;
        if (n > size - at)
            break;
        if (offset < end) {
            size_t fit = static_cast<size_t>(end - offset < n ? end - offset : n);
            if (pwrite(fd, data + at, fit, static_cast<off_t>(offset)) != static_cast<ssize_t>(fit))
                return false;
        }
        at += n;
    }
    return true;
}

// The compact form of an image of `size_bytes` whose non-zero bytes lie in
// these sectors (by number); each sector's trailing zeros are left out.
inline std::vector<uint8_t> compact(uint64_t size_bytes,
                                    const std::map<uint64_t, std::vector<uint8_t>>& sectors)
{
    std::vector<uint8_t> out(kCompactMark, kCompactMark + 4);
    auto put = [&out](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; i++)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put((size_bytes + kCompactSectorBytes - 1) / kCompactSectorBytes, 4);
    for (const auto& [lba, bytes] : sectors) {
        size_t n = bytes.size();
        while (n > 0 && bytes[n - 1] == 0)
            n--;
        // A record holds at most 64 KiB less a sector, so that the next
        // one starts on a sector too.
        constexpr size_t kMaxRecord = 0xFE00;
        for (size_t from = 0; from < n; from += kMaxRecord) {
            size_t len = n - from < kMaxRecord ? n - from : kMaxRecord;
            put(lba + from / kCompactSectorBytes, 4);
            put(len, 2);
            out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(from),
                       bytes.begin() + static_cast<ptrdiff_t>(from + len));
        }
    }
    return out;
}

}  // namespace fat_fuzz
