// Splitting and following DOS paths.

#include "platform/host/dos_services/dos_path.h"

#include "platform/common/dos_names.h"

namespace dos::host {

static bool drive_mapped(int16_t drive)
{
    return drive < run().letters && drive_slot(drive);
}

bool split_dos_path(const char* path, DosPath* out)
{
    // The current drive stands in for a path without a letter, and the drive that comes out is
    // checked once more, so callers may use its slot after a true result.
    return hosted::split_dos_path(path, run().current, drive_mapped, out) &&
           drive_mapped(out->drive);
}

bool may_be_host_name(std::string_view part, bool wild)
{
    if (!run().host_names || part == "." || part == ".." || is_short_name(part)) {
        return false;
    }
    return !wild || part.find_first_of("*?") == std::string_view::npos;
}

bool typed_name11(Drive& drive, const DirPath& dir, std::string_view part, bool wild, char out[11])
{
    // The host name is tried first; when no entry of the directory has it, the part is still read
    // as a DOS name.
    if (may_be_host_name(part, wild) && drive.find_host_name(dir, part, out)) {
        return true;
    }
    return parse_name11(part, wild, out);
}

bool resolve_dir(DriveSlot& slot, const DosPath& path, size_t count, DirPath* out)
{
    // The steps work on a copy, so a failure halfway leaves both the slot's current directory and
    // `out` as they were. From A\B, the path ..\C first pops B, then looks C up in A and ends at
    // A\C.
    DirPath dir = path.absolute ? DirPath{} : slot.cwd;
    for (size_t i = 0; i < count; i++) {
        const std::string& part = path.parts[i];
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            if (dir.empty()) {
                return false;  // the root has no parent
            }
            dir.pop_back();
            continue;
        }
        char name[11];
        DirLevel level;
        // Wildcards are not allowed here: a part has to name one directory.
        if (!typed_name11(*slot.drive, dir, part, false, name) ||
            !slot.drive->find_subdir(dir, name, &level)) {
            return false;
        }
        dir.push_back(std::move(level));
    }
    *out = std::move(dir);
    return true;
}

}  // namespace dos::host
