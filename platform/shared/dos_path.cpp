// Splitting and following DOS paths.

#include "platform/shared/dos_path.h"

#include <string>

#include "platform/common/cp437.h"
#include "platform/common/dos_names.h"
#include "platform/shared/platform_calls.h"

namespace dos::shared {

static bool drive_mapped(int16_t drive)
{
    return drive < services().letters && drive_slot(drive);
}

bool split_dos_path(const char* path, DosPath* out)
{
    return split_dos_path(path, services().current, drive_mapped, out) && drive_mapped(out->drive);
}

bool may_be_host_name(std::string_view part, bool wild)
{
    if (!services().host_names || part == "." || part == ".." || is_short_name(part)) {
        return false;
    }
    return !wild || part.find_first_of("*?") == std::string_view::npos;
}

// A typed name holding characters past ASCII, as a terminal gives them
// in UTF-8, in code page 437, the code page of the drives' 8.3 names, with
// the capitals the code page has for its small letters: "Ärger.log" finds
// ÄRGER.LOG. Empty when the name holds no such character, or one the code
// page lacks; the name is then taken byte for byte.
static std::string cp437_form(std::string_view part)
{
    bool ascii = true;
    for (char c : part) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    char cp[80];
    int n = ascii ? -1 : cp437::from_utf8(part.data(), part.size(), cp, sizeof cp);
    if (n < 0) {
        return {};
    }
    for (int i = 0; i < n; i++) {
        int upper = cp437::upper_of(static_cast<uint8_t>(cp[i]));
        if (upper >= 0x80) {
            cp[i] = static_cast<char>(upper);
        }
    }
    return std::string(cp, static_cast<size_t>(n));
}

bool typed_name11(Drive& drive, const DirPath& dir, std::string_view part, bool wild, char out[11])
{
    if (may_be_host_name(part, wild) && drive.find_host_name(dir, part, out)) {
        return true;
    }
    std::string converted = services().typed_utf8 ? cp437_form(part) : std::string();
    return parse_name11(converted.empty() ? part : converted, wild, out);
}

bool resolve_dir(DriveSlot& slot, const DosPath& path, size_t count, DirPath* out)
{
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
        if (!typed_name11(*slot.drive, dir, part, false, name) ||
            !slot.drive->find_subdir(dir, name, &level)) {
            return false;
        }
        dir.push_back(std::move(level));
    }
    *out = std::move(dir);
    return true;
}

}  // namespace dos::shared
