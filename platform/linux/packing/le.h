// Little-endian loads and stores: on-disk FAT fields, Samba's attribute
// records and the search state kept in ff_reserved are all read and
// written through these at named offsets, never by overlaying a struct.
#pragma once

#include <stdint.h>

namespace le {

inline uint8_t byte_at(const void* p, int i)
{
    return static_cast<const uint8_t*>(p)[i];
}

inline uint16_t le16(const void* p)
{
    return static_cast<uint16_t>(byte_at(p, 0) | byte_at(p, 1) << 8);
}

inline uint32_t le24(const void* p)
{
    return static_cast<uint32_t>(byte_at(p, 0)) | static_cast<uint32_t>(byte_at(p, 1)) << 8 |
           static_cast<uint32_t>(byte_at(p, 2)) << 16;
}

inline uint32_t le32(const void* p)
{
    return le24(p) | static_cast<uint32_t>(byte_at(p, 3)) << 24;
}

// Stores the low `bytes` bytes of v, lowest first.
inline void put_le(void* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        static_cast<uint8_t*>(p)[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void put_le16(void* p, uint16_t v)
{
    put_le(p, v, 2);
}

inline void put_le24(void* p, uint32_t v)
{
    put_le(p, v, 3);
}

inline void put_le32(void* p, uint32_t v)
{
    put_le(p, v, 4);
}

}  // namespace le
