// T_HOOK.COM answer: checks, register by register, that INT 21h through the
// resident helpers gives a program back what DOS would. Run with FAULT.COM
// loaded for a change of directory on drive D (FAULT D info), SNAP /R
// resident and one key queued. The device-error handler, the platform's
// own (harderr), answers answer: F fail, H hardretn, R retry, I ignore,
// A abort. Three calls, each with known values in every register and
// flag:
//   fault  change to D:\, which meets the device error;
//   again  the same call, now passed on by the hook as it is;
//   key    a key read without echo (function 07h), through SNAP's hook.
// Writes one line, e.g. "F fault cf=1 ax=0053 kept | again cf=0 kept |
// key x kept | int24 1": "kept" when every register DOS keeps came back as
// it went in, else "changed" and the registers and flags that differ.
// After abort the line ends after "fault": DOS has ended the program.
#include <stdint.h>

#include "platform/console.h"
#include "platform/dos.h"

// The registers of one call, in the layout hookprobe.S reads and writes.
struct ProbeRegs {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp;
    uint32_t ds, es, fs, gs, ss, flags;  // 16 bits each
};

extern "C" {
ProbeRegs probe_in;   // what hook_probe puts into the registers
ProbeRegs probe_out;  // what it found in them after the call
void hook_probe();
}

namespace {

char answer;      // the argument's letter
int int24_calls;  // device errors the handler was called for

int16_t handler(int16_t, int16_t, int16_t, int16_t)
{
    int24_calls++;
    switch (answer) {
    case 'F':
        return dos::HARDERR_FAIL;
    case 'H':
        dos::hardretn(-1);
    case 'R':
        return dos::HARDERR_RETRY;
    case 'I':
        return dos::HARDERR_IGNORE;
    default:
        return dos::HARDERR_ABORT;
    }
}

// Every flag but CF and TF, which a call may not change: OF DF IF SF ZF AF PF.
constexpr uint16_t kKeptFlags = 0x0ed4;
constexpr uint16_t kFlagsIn = kKeptFlags | 0x0002;  // bit 1 is always set

struct Named {
    const char* name;
    uint32_t ProbeRegs::*reg;
    uint32_t mask;
};

const Named kKeptRegisters[] = {
    {"EAXhigh", &ProbeRegs::eax, 0xffff0000}, {"EBX", &ProbeRegs::ebx, 0xffffffff},
    {"ECX", &ProbeRegs::ecx, 0xffffffff},     {"EDX", &ProbeRegs::edx, 0xffffffff},
    {"ESI", &ProbeRegs::esi, 0xffffffff},     {"EDI", &ProbeRegs::edi, 0xffffffff},
    {"EBP", &ProbeRegs::ebp, 0xffffffff},     {"ESP", &ProbeRegs::esp, 0xffffffff},
    {"DS", &ProbeRegs::ds, 0xffff},           {"ES", &ProbeRegs::es, 0xffff},
    {"FS", &ProbeRegs::fs, 0xffff},           {"GS", &ProbeRegs::gs, 0xffff},
    {"SS", &ProbeRegs::ss, 0xffff},
};

const Named kKeptFlagBits[] = {
    {"OF", &ProbeRegs::flags, 0x0800}, {"DF", &ProbeRegs::flags, 0x0400},
    {"IF", &ProbeRegs::flags, 0x0200}, {"SF", &ProbeRegs::flags, 0x0080},
    {"ZF", &ProbeRegs::flags, 0x0040}, {"AF", &ProbeRegs::flags, 0x0010},
    {"PF", &ProbeRegs::flags, 0x0004},
};

// value in hex, digits of them (the console has no %x).
const char* hex(uint32_t value, int digits)
{
    static char text[9];
    for (int i = 0; i < digits; i++)
        text[i] = "0123456789abcdef"[value >> (4 * (digits - 1 - i)) & 15];
    text[digits] = '\0';
    return text;
}

// Calls INT 21h with AH = function and DX = dx, every other register and
// the flags set to values no DOS call returns by chance.
void probe(uint8_t function, uint16_t dx)
{
    probe_in = {};
    probe_in.eax = 0x9abc0000u | function << 8;
    probe_in.ebx = 0x11112222;
    probe_in.ecx = 0x33334444;
    probe_in.edx = 0x55550000u | dx;
    probe_in.esi = 0x7777aaaa;
    probe_in.edi = 0x6666cccc;
    probe_in.ebp = 0x12340bad;
    probe_in.es = 0x1357;
    probe_in.fs = 0x2468;
    probe_in.gs = 0x3579;
    probe_in.flags = kFlagsIn;
    probe_out = {};
    hook_probe();
}

// " kept", or " changed" and what differs from probe_in.
void report_kept()
{
    bool kept = true;
    for (const Named& r : kKeptRegisters) {
        if ((probe_in.*r.reg ^ probe_out.*r.reg) & r.mask) {
            console::cprintf("%s %s=%s", kept ? " changed" : "", r.name,
                             hex(probe_out.*r.reg, r.mask > 0xffff ? 8 : 4));
            kept = false;
        }
    }
    for (const Named& f : kKeptFlagBits) {
        if ((probe_in.flags ^ probe_out.flags) & f.mask) {
            console::cprintf("%s %s", kept ? " changed" : "", f.name);
            kept = false;
        }
    }
    if (kept)
        console::cprintf(" kept");
}

unsigned carry()
{
    return probe_out.flags & 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    answer = static_cast<char>(argv[1][0] & ~0x20);
    dos::harderr(handler);
    static const char root_of_d[] = "D:\\";
    uint16_t path = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(root_of_d));

    console::cprintf("%c fault", answer);
    probe(0x3b, path);
    console::cprintf(" cf=%u", carry());
    if (carry())
        console::cprintf(" ax=%s", hex(probe_out.eax, 4));
    report_kept();

    probe(0x3b, path);
    console::cprintf(" | again cf=%u", carry());
    report_kept();

    probe(0x07, 0);
    console::cprintf(" | key %c", static_cast<char>(probe_out.eax & 0xff));
    report_kept();
    console::cprintf(" | int24 %d\r\n", int24_calls);
    return 0;
}
