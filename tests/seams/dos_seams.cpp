// The test seam over the DOS services' hooks: ends of a run that throw, a
// fixed date, a restart of the run.
#include "seams/dos_seams.h"

#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/run.h"
#include "platform/shared/device_error.h"

namespace dos::testing {

static date fixed_date;  // what set_today fixed

static void throw_exited(host::RunEnd, int status)
{
    throw Exited{status};
}

static void fixed_today(date* today)
{
    *today = fixed_date;
}

void reset(const char* drive_map, const char* host_cwd, const char* since)
{
    host::set_run_end_handler(throw_exited);
    host::set_today_source(nullptr);
    host::start_run(drive_map, since, host_cwd);
}

void set_today(int16_t year, int8_t month, int8_t day)
{
    fixed_date = date{year, day, month};
    host::set_today_source(fixed_today);
}

int16_t raise_device_error(int16_t errval, int16_t ax)
{
    return shared::raise_device_error(errval, ax);
}

}  // namespace dos::testing
