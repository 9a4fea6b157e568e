// T_INT24.COM: the device-error routine, called as DOS would call it (a
// software INT 24h, since DOSBox never raises one), with a handler that
// answers by the error code: 0 ignore, 1 retry, 2 hardretn (fail), 3 abort.
#include <stdint.h>

#include "platform/console.h"
#include "platform/dos.h"

extern "C" int int24_probe(int ax, int di);

namespace {

int16_t handler(int16_t errval, int16_t ax, int16_t bp, int16_t si)
{
    console::cprintf(" handler(%d,%u,%u,%u)", errval, static_cast<uint16_t>(ax),
                     static_cast<uint16_t>(bp), static_cast<uint16_t>(si));
    switch (errval) {
    case 0:
        return dos::HARDERR_IGNORE;
    case 1:
        return dos::HARDERR_RETRY;
    case 2:
        dos::hardretn(-1);
    default:
        return dos::HARDERR_ABORT;
    }
}

void probe(const char* label, int ax, int di)
{
    console::cprintf("%s:", label);
    int result = int24_probe(ax, di);
    console::cprintf(" answer=%d%s\r\n", result & 0xff, result & 0x100 ? " REGISTERS CHANGED" : "");
}

}  // namespace

int main()
{
    console::clrscr();
    dos::harderr(handler);
    probe("ignore", 0x3800, 0);
    probe("retry", 0x3801, 1);
    probe("fail", 0x1a02, 2);
    probe("fail again", 0x0000, 0x7702);
    probe("abort", 0x8000, 3);
    dos::exit(0);
}
