// Staying resident with a hook on INT 21h, for the test programs that
// watch what a program asks DOS for.
#pragma once

#include <stdint.h>

#include "platform/realmode/realmode.h"

extern "C" char __bss_end[];

namespace testprog {

// Saves the INT 21h vector in old_vector (offset, segment) for hook to
// chain to, puts hook in its place and stays resident with everything up
// to the end of the program's data. Returns only when DOS did not end the
// program.
inline void hook_int21_and_stay_resident(void (*hook)(), uint16_t old_vector[2])
{
    dos::real::Regs r{};
    r.ax = 0x3521;  // get the vector: ES:BX; ES is read at once below
    uint16_t es;
    asm volatile("int $0x21\n\tmovw %%es, %0\n\tpushw %%ds\n\tpopw %%es"
                 : "=r"(es), "+a"(r.ax), "=b"(r.bx)
                 :
                 : "memory");
    old_vector[0] = r.bx;
    old_vector[1] = es;
    r = {};
    r.ax = 0x2521;
    r.dx = reinterpret_cast<uintptr_t>(hook);
    dos::real::int21(r);
    r = {};
    r.ax = 0x3100;  // stay resident: everything up to the end of our data
    r.dx = (reinterpret_cast<uintptr_t>(__bss_end) + 15) / 16;
    dos::real::int21(r);
}

}  // namespace testprog
