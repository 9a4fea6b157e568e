// The device-error hook: the program's handler behind the INT 24h routine
// of start.S.
#include "platform/dos.h"
#include "platform/realmode/realmode.h"

extern "C" void qor_int24();
extern "C" [[noreturn]] void qor_int24_fail();

namespace {

dos::HardErrorHandler installed;  // the program's handler, once harderr ran
bool in_handler;                  // the handler is running: hardretn may leave it

}  // namespace

// Called by the INT 24h routine, on its own stack, with the error code and
// the information word; returns DOS's answer. The vector points at the
// routine only once harderr has set a handler; without one the call fails.
extern "C" int16_t qor_device_error(int16_t errval, int16_t ax, int16_t bp, int16_t si)
{
    if (!installed)
        return dos::HARDERR_FAIL;
    in_handler = true;
    int16_t answer = installed(errval, ax, bp, si);
    in_handler = false;
    return answer;
}

namespace dos {

// Points INT 24h at our routine (function 25h). DOS puts the vector back
// from the PSP when the program ends.
void harderr(HardErrorHandler handler)
{
    installed = handler;
    real::Regs r{};
    r.ax = 0x2524;
    r.dx = reinterpret_cast<uintptr_t>(&qor_int24);
    real::int21(r);  // cannot fail
}

// Leaves the handler for the INT 24h routine, which answers "fail": the
// interrupted call then returns its error, which the platform calls above
// turn into -1 or a null pointer. The value itself is not needed for that.
// Outside the handler there is no call to abandon, and the run ends.
void hardretn(int16_t retn)
{
    if (!in_handler)
        exit(retn);
    in_handler = false;
    qor_int24_fail();
}

}  // namespace dos
