// The current drive and each drive's current directory. The layer keeps
// them itself; the process's working directory never changes.

#include <string.h>

#include <string>

#include "platform/dos.h"
#include "platform/linux/dos_services/dos_path.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/dos_services/walk_errors.h"
#include "platform/linux/report/reasons.h"
#include "platform/shared/current_dir.h"
#include "platform/shared/device_error.h"

namespace dos {

int16_t getdisk()
{
    return host::run().current;
}

// A number that names no drive changes nothing; the count comes back
// either way, as DOS's select-disk call gives it.
int16_t setdisk(int16_t drive)
{
    host::Run& r = host::run();
    if (drive >= 0 && drive < r.letters && host::drive_slot(drive)) {
        r.current = drive;
    }
    return r.letters;
}

int16_t getcurdir(int16_t drive, char* directory)
{
    host::Run& r = host::run();
    host::DriveSlot* slot =
        host::drive_slot(drive == 0 ? r.current : static_cast<int16_t>(drive - 1));
    return slot ? shared::put_curdir(slot->cwd_text, directory) : -1;
}

char* getcwd(char* buf, int16_t buflen)
{
    host::Run& r = host::run();
    host::DriveSlot* slot = host::drive_slot(r.current);
    return slot ? shared::put_cwd(r.current, slot->cwd_text, buf, buflen) : nullptr;
}

}  // namespace dos

namespace dos::host {

// A step from the current directory by one name, as resolve_dir and the
// length check take it, made on the slot in place: ".", "..", or a
// subdirectory's name. False, changing nothing, where the step fails;
// `*too_long` when only DOS's length of a current directory stops it.
static bool step_cwd(DriveSlot& slot, const std::string& part, bool* too_long)
{
    *too_long = false;
    if (part == ".") {
        *too_long = slot.cwd_text.size() > kMaxCurDir;
        return !*too_long;
    }
    if (part == "..") {
        if (slot.cwd.empty()) {
            return false;  // the root has no parent
        }
        slot.leave();
        return true;
    }
    char name[11];
    DirLevel level;
    if (!typed_name11(*slot.drive, slot.cwd, part, false, name) ||
        !slot.drive->find_subdir(slot.cwd, name, &level)) {
        return false;
    }
    size_t sep = slot.cwd_text.empty() ? 0 : 1;
    if (slot.cwd_text.size() + sep + level.name.size() > kMaxCurDir) {
        *too_long = true;
        return false;
    }
    slot.enter(std::move(level));
    return true;
}

}  // namespace dos::host

namespace dos {

// Changes the current directory of the path's drive (the current drive
// stays). The result must fit DOS's 63 characters below the root. "D:"
// alone names D's current directory and so changes nothing; "" is no path.
// A path from the root checks the medium; a step from the current
// directory (a bare name, "..") may go by the drive's last check.
int16_t chdir(const char* path)
{
    host::DosPath p;
    host::Run& r = host::run();
    int16_t entered = r.entered_unsearched;
    r.entered_unsearched = -1;
    if (!path || !*path || !host::split_dos_path(path, &p)) {
        return -1;
    }
    host::DriveSlot* slot = host::drive_slot(p.drive);
    // A walk's step: down by a name, or up.
    bool one_name = !p.absolute && p.parts.size() == 1;
    bool down = one_name && p.parts[0] != "." && p.parts[0] != "..";
    host::WalkRead walk_read(one_name, nullptr, down ? p.parts[0].c_str() : nullptr);
    return shared::with_device_errors<int16_t>(p.drive, -1, [&]() -> int16_t {
        if (p.absolute) {
            slot->drive->check_medium();
        } else {
            slot->drive->check_medium_kept();
        }
        bool too_long = false;
        if (one_name) {
            if (!host::step_cwd(*slot, p.parts[0], &too_long)) {
                if (too_long) {
                    host::note_past_dos_limits(static_cast<char>('A' + p.drive));
                }
                return -1;
            }
            bool left_unsearched;
            r.entered_unsearched = shared::watch_walk_step(entered, p, &left_unsearched);
            if (left_unsearched) {
                host::note_past_dos_limits(static_cast<char>('A' + p.drive));
            }
            return 0;
        }
        host::DirPath dir;
        if (!host::resolve_dir(*slot, p, p.parts.size(), &dir)) {
            return -1;
        }
        if (host::dir_text(dir).size() > kMaxCurDir) {
            host::note_past_dos_limits(static_cast<char>('A' + p.drive));
            return -1;
        }
        bool left_unsearched;
        r.entered_unsearched = shared::watch_walk_step(entered, p, &left_unsearched);
        if (left_unsearched) {
            host::note_past_dos_limits(static_cast<char>('A' + p.drive));
        }
        slot->set_cwd(std::move(dir));
        return 0;
    });
}

}  // namespace dos
