/*
 * Remembers whether a device error was met during a walk's calls and turns that into the exit
 * status. A WalkRead marks its scope as such a call, and note_given_up() records errors only
 * within one. The flag it sets lasts until clear_walk_errors().
 */
#include "platform/host/dos/walk_errors.h"

#include <string>

#include "platform/common/device_errors.h"
#include "platform/host/dos/run.h"
#include "platform/host/drive/reasons.h"

namespace dos::host {

static bool in_walk_read = false;  // a call of the walk is running
static bool walk_met_error = false;

WalkRead::WalkRead(bool is_walk) : outer_(in_walk_read)
{
    // A nested guard made with false cannot switch off the outer one; the destructor puts the
    // earlier state back.
    in_walk_read = in_walk_read || is_walk;
}

WalkRead::~WalkRead()
{
    in_walk_read = outer_;
}

void note_given_up(int16_t drive, int16_t code)
{
    DriveSlot* slot = drive_slot(drive);
    if (!in_walk_read || !slot)
        return;
    walk_met_error = true;
    note_unsearched(describe_dir(drive, slot->cwd),
                    std::string("cannot be read: ") + device_error_words(code) + " (device error " +
                        std::to_string(code) + ")");
}

int status_at_exit(int status)
{
    // A status that already tells of a failure is kept; only 0 is replaced.
    return status == 0 && walk_met_error ? kWalkDeviceErrorStatus : status;
}

void clear_walk_errors()
{
    walk_met_error = false;
}

}  // namespace dos::host
