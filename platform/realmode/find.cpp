// Find first and find next through INT 21h. DOS keeps a search's whole
// state in the reserved bytes of the disk transfer area, and ffblk has the
// DTA's layout; so each call first points the DTA at the caller's record,
// and searches in different records go on independently.
#include <string.h>

#include "platform/dos.h"
#include "platform/realmode/realmode.h"

namespace dos {

namespace {

void set_dta(ffblk* record)
{
    real::Regs r{};
    r.ax = 0x1a00;
    r.dx = reinterpret_cast<uintptr_t>(record);
    real::int21(r);  // cannot fail
}

// DOS names a file without extension "NAME"; some FAT drivers (DOSBox's)
// hand it over as "NAME.", which no DOS name can be: drop that dot.
int16_t found(ffblk* record)
{
    size_t len = strnlen(record->ff_name, sizeof record->ff_name - 1);
    if (len > 0 && record->ff_name[len - 1] == '.' && record->ff_name[0] != '.')
        record->ff_name[len - 1] = '\0';
    return 0;
}

}  // namespace

int16_t findfirst(const char* pathname, ffblk* ffblk, int16_t attrib)
{
    set_dta(ffblk);
    real::Regs r{};
    r.ax = 0x4e00;
    r.cx = attrib;
    r.dx = reinterpret_cast<uintptr_t>(pathname);
    return real::int21(r) ? -1 : found(ffblk);
}

int16_t findnext(ffblk* ffblk)
{
    set_dta(ffblk);
    real::Regs r{};
    r.ax = 0x4f00;
    return real::int21(r) ? -1 : found(ffblk);
}

}  // namespace dos
