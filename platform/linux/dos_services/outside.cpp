// The host's names for what the DOS view shows: host paths of a host
// directory's entries, and an image's paths with their long names.
#include <string>

#include "platform/dos.h"
#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/run.h"

namespace dos::host {

// An image's paths are DOS paths: the drive's letter, then the path below
// its root.
static std::string with_letter(int16_t drive, const std::string& path)
{
    return std::string(1, static_cast<char>('A' + drive)) + ":\\" + path;
}

std::string outside_path(int16_t drive, const DirPath& dir, const ffblk* found)
{
    DriveSlot* slot = drive_slot(drive);
    if (!slot || !found)
        return {};
    std::string path;
    try {
        path = slot->drive->outside_path(dir, found);
    } catch (const DeviceError&) {
        return {};  // the entry was just found; a device error now leaves it unnamed
    }
    if (path.empty() || !host_root(*slot->drive).empty())
        return path;
    return with_letter(drive, path);
}

std::string outside_path(const ffblk* found)
{
    Run& r = run();
    DriveSlot* slot = drive_slot(r.current);
    return slot ? outside_path(r.current, slot->cwd, found) : std::string();
}

std::string describe_dir(int16_t drive, const DirPath& dir)
{
    DriveSlot* slot = drive_slot(drive);
    if (!slot)
        return {};
    std::string path;
    try {
        path = slot->drive->outside_path(dir, nullptr);
    } catch (const DeviceError&) {
        path.clear();
    }
    if (!host_root(*slot->drive).empty())
        return path;
    return slot->mapped + ":\\" + (path.empty() ? dir_text(dir) : path);
}

}  // namespace dos::host
