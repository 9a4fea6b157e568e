// Find first and find next through INT 21h. DOS keeps a search's whole
// state in the reserved bytes of the disk transfer area, and ffblk has the
// DTA's layout; so each call first points the DTA at the caller's record,
// and searches in different records go on independently.
#include "platform/dos.h"
#include "platform/dos/realmode.h"

namespace dos {

namespace {

void set_dta(ffblk* record)
{
    real::Regs r{};
    r.ax = 0x1a00;
    r.dx = reinterpret_cast<uintptr_t>(record);
    real::int21(r);  // cannot fail
}

}  // namespace

int16_t findfirst(const char* pathname, ffblk* ffblk, int16_t attrib)
{
    set_dta(ffblk);
    real::Regs r{};
    r.ax = 0x4e00;
    r.cx = attrib;
    r.dx = reinterpret_cast<uintptr_t>(pathname);
    return real::int21(r) ? -1 : 0;
}

int16_t findnext(ffblk* ffblk)
{
    set_dta(ffblk);
    real::Regs r{};
    r.ax = 0x4f00;
    return real::int21(r) ? -1 : 0;
}

}  // namespace dos
