/*
 * Remembers what went wrong during a walk's reads, for the reasons and the exit status. A WalkRead
 * object marks a read's extent in the variables below, and device_error_given_up consults them, so
 * it must run while that object lives. The two flags outlast the reads until clear_walk_errors.
 */
#include "platform/linux/dos_services/walk_errors.h"

#include <string>

#include "platform/common/device_error_words.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/report/reasons.h"
#include "platform/shared/device_error.h"
#include "platform/shared/platform_calls.h"

namespace dos::host {
namespace {

bool in_walk_read = false;          // a call of the walk is running
const DirPath* walk_dir = nullptr;  // the directory it reads, when not the current one
const char* walk_step = nullptr;    // the subdirectory it enters, by name
bool walk_met_error = false;
bool walk_passed_over = false;  // a walk's read passed over part of a damaged image

}  // namespace

int status_at_exit(int status)
{
    // A nonzero status stands; with both flags set the device error wins, giving 3 and not 1.
    if (status != 0)
        return status;
    if (walk_met_error)
        return kWalkDeviceErrorStatus;
    return walk_passed_over ? kWalkPassedOverStatus : 0;
}

void clear_walk_errors()
{
    walk_met_error = false;
    walk_passed_over = false;
}

}  // namespace dos::host

namespace dos::shared {

WalkRead::WalkRead(bool is_walk, const DirPath* dir, const char* step)
    : outer_(host::in_walk_read),
      outer_dir_(host::walk_dir),
      outer_step_(host::walk_step),
      passed_over_before_(host::passed_over_count())
{
    // A read nested in a walk's counts as the walk's even when is_walk is false.
    host::in_walk_read = host::in_walk_read || is_walk;
    if (dir)
        host::walk_dir = dir;
    // A nested walk read without a step clears the outer step, so that subdirectory is not blamed.
    if (is_walk)
        host::walk_step = step;
}

WalkRead::~WalkRead()
{
    // Tested before the outer state returns, which may turn in_walk_read false.
    if (host::in_walk_read && host::passed_over_count() != passed_over_before_)
        host::walk_passed_over = true;
    host::in_walk_read = outer_;
    host::walk_dir = outer_dir_;
    host::walk_step = outer_step_;
}

void device_error_given_up(int16_t drive, int16_t code)
{
    host::DriveSlot* slot = host::drive_slot(drive);
    if (!host::in_walk_read || !slot)
        return;
    host::walk_met_error = true;
    std::string why =
        std::string(device_error_words(code)) + " (device error " + std::to_string(code) + ")";
    if (host::walk_step)
        why = std::string("its subdirectory ") + host::walk_step + " cannot be read: " + why;
    else
        why = "cannot be read: " + why;
    host::note_unsearched(host::describe_dir(drive, host::walk_dir ? *host::walk_dir : slot->cwd),
                          why);
}

}  // namespace dos::shared
