// The forms of a drive's current directory.
#include "platform/shared/drives.h"

namespace dos::shared {

std::string dir_text(const DirPath& dir)
{
    std::string text;
    for (const DirLevel& level : dir) {
        if (!text.empty()) {
            text += '\\';
        }
        text += level.name;
    }
    return text;
}

bool dos_named(const DirPath& dir)
{
    for (const DirLevel& level : dir) {
        if (level.name.empty()) {
            return false;
        }
    }
    return true;
}

void DriveSlot::set_cwd(DirPath dir)
{
    cwd = std::move(dir);
    cwd_named = dos_named(cwd);
    cwd_text = cwd_named ? dir_text(cwd) : std::string();
}

void DriveSlot::enter(DirLevel level)
{
    cwd_named = cwd_named && !level.name.empty();
    if (cwd_named) {
        if (!cwd_text.empty()) {
            cwd_text += '\\';
        }
        cwd_text += level.name;
    }
    cwd.push_back(std::move(level));
}

// Up from a directory without a DOS name, the path is named again only
// where every level left has one (at the root at the latest).
void DriveSlot::leave()
{
    if (!cwd_named) {
        cwd.pop_back();
        cwd_named = dos_named(cwd);
        cwd_text = cwd_named ? dir_text(cwd) : std::string();
        return;
    }
    size_t cut = cwd_text.size() - cwd.back().name.size();
    cwd_text.resize(cut > 0 ? cut - 1 : 0);
    cwd.pop_back();
}

}  // namespace dos::shared
