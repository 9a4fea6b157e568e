// What the DOS build's platform files share: the registers of a software
// interrupt, the two interrupt calls the layer makes, and reads and writes
// of memory outside the program's own segment (the BIOS data area, the
// environment block, video memory). FS and GS are free for that: the
// compiled code uses only DS, ES and SS, which all hold the program's
// segment.
#pragma once

#include <stdint.h>

namespace dos::real {

struct Regs {
    uint16_t ax, bx, cx, dx, si, di;
};

// INT 21h with r loaded and read back; true when DOS set the carry flag.
bool int21(Regs& r);

// INT 10h, the BIOS video service, with r loaded and read back.
void int10(Regs& r);

inline uint8_t peek8(uint16_t segment, uint16_t offset)
{
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)));
    return value;
}

inline uint16_t peek16(uint16_t segment, uint16_t offset)
{
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)));
    return value;
}

inline void poke16(uint16_t segment, uint16_t offset, uint16_t value)
{
    asm volatile("movw %w0, %%gs\n\tmovw %1, %%gs:(%2)"
                 :
                 : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

// The segment of the program (the PSP's), for far pointers DOS hands back.
inline uint16_t own_segment()
{
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

}  // namespace dos::real
