// FAULT.COM drive info [function]: stays resident and makes the first call
// of the INT 21h function (hex, 3B: change directory, unless told; 4E:
// find first) on the drive letter meet a device error, as DOS would meet
// one on a drive that is not ready: it raises INT 24h with the information
// word info (hex) in AX and the error code 2 (not ready) in DI, then acts
// on the answer as DOS does: fail returns the call with the carry flag set
// and error 83, abort ends the program, ignore and retry let the call go
// on. The call's drive is the one its path (DS:DX) names, or the current
// drive. DOSBox itself never raises INT 24h. Loaded again, it adds one more
// such fault.
#include <stdint.h>

#include "platform/realmode/realmode.h"
#include "tests/dosbox/programs/resident.h"

extern "C" void fault_hook();
extern "C" uint16_t fault_old_vector[2];  // offset, segment of the INT 21h we chain to
extern "C" uint16_t fault_info;           // the information word to raise
extern "C" uint8_t fault_function;        // AH of the calls to watch
extern "C" uint16_t fault_path_segment;   // DS:DX of the call being watched
extern "C" uint16_t fault_path_offset;

namespace {

int16_t fault_drive = -1;  // 0 = A; -1 once the fault has been raised

uint16_t hex_value(const char* p)
{
    uint16_t v = 0;
    for (; *p; p++)
        v = v * 16 + (*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
    return v;
}

}  // namespace

// Called by fault_hook on its own stack for each call of its function;
// true when this one is to fail.
extern "C" int fault_wanted()
{
    if (fault_drive < 0)
        return 0;
    int drive;
    uint8_t letter = dos::real::peek8(fault_path_segment, fault_path_offset);
    if (dos::real::peek8(fault_path_segment, fault_path_offset + 1) == ':') {
        drive = (letter | 0x20) - 'a';
    } else {
        dos::real::Regs r{};
        r.ax = 0x1900;
        dos::real::int21(r);
        drive = r.ax & 0xff;
    }
    if (drive != fault_drive)
        return 0;
    fault_drive = -1;
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    fault_drive = (argv[1][0] | 0x20) - 'a';
    fault_info = hex_value(argv[2]);
    if (argc > 3)
        fault_function = hex_value(argv[3]);
    testprog::hook_int21_and_stay_resident(&fault_hook, fault_old_vector);
    return 1;
}
