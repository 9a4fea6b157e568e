// Splitting DOS paths into their drive and names.
#include "platform/shared/path_split.h"

namespace dos::shared {
namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

bool split_dos_path(const char* path, int16_t current, bool (*drive_valid)(int16_t drive),
                    DosPath* out)
{
    *out = DosPath{};
    out->drive = current;
    const char* p = path;
    char c = p[0];
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && p[1] == ':') {
        // Setting bit 0x20 folds the letter to lower case, so "C:" and "c:" both give drive 2.
        out->drive = static_cast<int16_t>((c | 0x20) - 'a');
        if (!drive_valid(out->drive)) {
            return false;
        }
        p += 2;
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
        // Only one leading separator was skipped above, so "//A" is refused here as well as
        // "A//B".
        if (p == start) {
            return false;  // "A\\B": an empty name
        }
        out->parts.emplace_back(start, p);
        if (*p) {
            // One separator is consumed after each name: "A/" sets the flag, while a bare "/"
            // never gets here and leaves parts empty.
            p++;
            if (!*p) {
                out->trailing_separator = true;
            }
        }
    }
    return true;
}

}  // namespace dos::shared
