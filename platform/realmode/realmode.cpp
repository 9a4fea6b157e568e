// The two software interrupts of the DOS build.
#include "platform/realmode/realmode.h"

namespace dos::real {

bool int21(Regs& r)
{
    bool carry;
    asm volatile("int $0x21"
                 : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si),
                   "+D"(r.di)
                 :
                 : "memory");
    return carry;
}

// Some BIOSes lose BP in the scroll functions, so it is kept around the call.
void int10(Regs& r)
{
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                 :
                 : "memory", "cc");
}

}  // namespace dos::real
