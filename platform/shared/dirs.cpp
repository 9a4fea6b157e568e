// The current drive and each drive's current directory. The layer keeps
// them itself; the process's working directory never changes.

#include <string>

#include "platform/common/dos_limits.h"
#include "platform/dos.h"
#include "platform/shared/current_dir.h"
#include "platform/shared/device_error.h"
#include "platform/shared/dos_path.h"
#include "platform/shared/platform_calls.h"

namespace dos::shared {
namespace {

// A step from the current directory by one name, as resolve_dir and the
// length check take it, made on the slot in place: ".", "..", or a
// subdirectory's name. False, changing nothing, where the step fails; a
// directory too long for DOS is noted.
bool step_cwd(int16_t drive, DriveSlot& slot, const std::string& part)
{
    if (part == ".") {
        if (slot.cwd_named && slot.cwd_text.size() > kMaxCurDir) {
            note_too_long(drive, slot.cwd);
            return false;
        }
        return true;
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
    if (slot.cwd_named && slot.cwd_text.size() + sep + level.name.size() > kMaxCurDir) {
        DirPath dir = slot.cwd;
        dir.push_back(std::move(level));
        note_too_long(drive, dir);
        return false;
    }
    slot.enter(std::move(level));
    return true;
}

}  // namespace
}  // namespace dos::shared

namespace dos {

int16_t getdisk()
{
    return shared::services().current;
}

// A number that names no drive changes nothing; the count comes back
// either way, as DOS's select-disk call gives it.
int16_t setdisk(int16_t drive)
{
    shared::ServiceState& s = shared::services();
    if (drive >= 0 && drive < s.letters && shared::drive_slot(drive)) {
        s.current = drive;
    }
    return s.letters;
}

// A current directory without a DOS name (one the system started in) has
// no getcurdir or getcwd form.
int16_t getcurdir(int16_t drive, char* directory)
{
    shared::ServiceState& s = shared::services();
    shared::DriveSlot* slot =
        shared::drive_slot(drive == 0 ? s.current : static_cast<int16_t>(drive - 1));
    return slot && slot->cwd_named ? shared::put_curdir(slot->cwd_text, directory) : -1;
}

char* getcwd(char* buf, int16_t buflen)
{
    shared::ServiceState& s = shared::services();
    shared::DriveSlot* slot = shared::drive_slot(s.current);
    return slot && slot->cwd_named ? shared::put_cwd(s.current, slot->cwd_text, buf, buflen)
                                   : nullptr;
}

// Changes the current directory of the path's drive (the current drive
// stays). The result must fit DOS's 63 characters below the root. "D:"
// alone names D's current directory and so changes nothing; "" is no path.
// A path from the root checks the medium; a step from the current
// directory (a bare name, "..") may go by the drive's last check.
int16_t chdir(const char* path)
{
    shared::DosPath p;
    shared::ServiceState& s = shared::services();
    int16_t entered = s.entered_unsearched;
    s.entered_unsearched = -1;
    if (!path || !*path || !shared::split_dos_path(path, &p)) {
        return -1;
    }
    shared::DriveSlot* slot = shared::drive_slot(p.drive);
    // A walk's step: down by a name, or up.
    bool one_name = !p.absolute && p.parts.size() == 1;
    bool down = one_name && p.parts[0] != "." && p.parts[0] != "..";
    shared::WalkRead walk_read(one_name, nullptr, down ? p.parts[0].c_str() : nullptr);
    uint8_t area = shared::services().area(shared::kAreaDirectory);
    return shared::with_device_errors<int16_t>(p.drive, area, -1, [&]() -> int16_t {
        if (p.absolute) {
            slot->drive->check_medium();
        } else {
            slot->drive->check_medium_kept();
        }
        if (one_name) {
            // The walk's steps, in place: the directory left is noted
            // before the step leaves it.
            bool left_unsearched;
            int16_t now = shared::watch_walk_step(entered, p, &left_unsearched);
            if (left_unsearched) {
                shared::note_left_unsearched(p.drive, slot->cwd);
            }
            if (!shared::step_cwd(p.drive, *slot, p.parts[0])) {
                return -1;
            }
            s.entered_unsearched = now;
            return 0;
        }
        shared::DirPath dir;
        if (!shared::resolve_dir(*slot, p, p.parts.size(), &dir)) {
            return -1;
        }
        if (shared::dos_named(dir) && shared::dir_text(dir).size() > kMaxCurDir) {
            shared::note_too_long(p.drive, dir);
            return -1;
        }
        bool left_unsearched;
        s.entered_unsearched = shared::watch_walk_step(entered, p, &left_unsearched);
        if (left_unsearched) {
            shared::note_left_unsearched(p.drive, slot->cwd);
        }
        slot->set_cwd(std::move(dir));
        return 0;
    });
}

}  // namespace dos
