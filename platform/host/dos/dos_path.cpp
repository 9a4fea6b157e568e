// Splitting and following DOS paths.

#include "platform/host/dos/dos_path.h"

#include "platform/host/rules/fcb_name.h"

namespace dos::host {

static bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// Names keep their case and "." and ".." stay as parts: "c:\work\..\a" gives drive 2, absolute,
// and the parts "work", ".." and "a". On false, `out` may be partly filled.
bool split_dos_path(const char* path, DosPath* out)
{
    *out = DosPath{};
    Run& r = run();
    out->drive = r.current;
    const char* p = path;
    char c = p[0];
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && p[1] == ':') {
        // Setting bit 0x20 makes the letter lower case: 'C' (0x43) becomes 'c' (0x63), less 'a' is
        // 2.
        out->drive = static_cast<int16_t>((c | 0x20) - 'a');
        p += 2;
    }
    if (out->drive >= r.letters || !drive_slot(out->drive)) {
        return false;
    }
    if (is_separator(*p)) {
        out->absolute = true;
        p++;
    }
    while (*p) {
        const char* start = p;
        while (*p && !is_separator(*p)) {
            p++;
        }
        if (p == start) {
            return false;  // "A\\B": an empty name
        }
        out->parts.emplace_back(start, p);
        if (*p) {
            // Stepping over the separator here lets a single final one end the loop instead of
            // counting as an empty name. The root alone, "\", never gets here, so its
            // trailing_separator stays false.
            p++;
            if (!*p) {
                out->trailing_separator = true;
            }
        }
    }
    return true;
}

// Works on a copy of the levels, so a failure leaves `out` as it was. `count` must not exceed the
// number of parts.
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
        if (!parse_name11(part, false, name) || !slot.drive->find_subdir(dir, name, &level)) {
            return false;
        }
        dir.push_back(std::move(level));
    }
    *out = std::move(dir);
    return true;
}

}  // namespace dos::host
