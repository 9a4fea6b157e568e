// FAULT.COM drive info: stays resident and makes the first change of
// directory (INT 21h function 3Bh) on the drive letter meet a device
// error, as DOS would meet one on a drive that is not ready: it raises
// INT 24h with the information word info (hex) in AX and the error code 2
// (not ready) in DI, then acts on the answer as DOS does: fail returns
// the call with the carry flag set and error 83, abort ends the program,
// ignore and retry let the call go on. DOSBox itself never raises INT 24h.
#include <stdint.h>

#include "platform/dos/realmode.h"
#include "tests/dosbox/programs/resident.h"

extern "C" void fault_hook();
extern "C" uint16_t fault_old_vector[2];  // offset, segment of the INT 21h we chain to
extern "C" uint16_t fault_info;           // the information word to raise

namespace {

int16_t fault_drive = -1;  // 0 = A; -1 once the fault has been raised

}  // namespace

// Called by fault_hook on its own stack for each change of directory;
// true when this one is to fail.
extern "C" int fault_wanted()
{
    if (fault_drive < 0)
        return 0;
    dos::real::Regs r{};
    r.ax = 0x1900;
    dos::real::int21(r);
    if ((r.ax & 0xff) != fault_drive)
        return 0;
    fault_drive = -1;
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    fault_drive = (argv[1][0] | 0x20) - 'a';
    for (const char* p = argv[2]; *p; p++)
        fault_info = fault_info * 16 + (*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);

    testprog::hook_int21_and_stay_resident(&fault_hook, fault_old_vector);
    return 1;
}
