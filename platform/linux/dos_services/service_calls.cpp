// What the shared DOS services ask of the Linux run beyond its drives:
// Ctrl-\ looked for at each search, a repository's name as a catalog, and
// the reason for a directory past DOS's limits.
#include "platform/linux/console/console_calls.h"
#include "platform/linux/dos_services/backup_repository.h"
#include "platform/linux/report/reasons.h"
#include "platform/shared/platform_calls.h"

namespace dos::shared {

void at_search()
{
    console::host::poll_quit();
}

bool find_catalog(const char* path, ffblk* rec, int16_t* found)
{
    return host::find_repository_catalog(path, rec, found);
}

std::unique_ptr<File> open_catalog(const char* path)
{
    return host::open_repository_catalog(path);
}

// A directory too long to enter and one the walk passed by lie past DOS's
// limits alike, which the run tells once for each drive.
void note_too_long(int16_t drive, const DirPath& dir)
{
    (void)dir;
    host::note_past_dos_limits(static_cast<char>('A' + drive));
}

void note_left_unsearched(int16_t drive, const DirPath& dir)
{
    (void)dir;
    host::note_past_dos_limits(static_cast<char>('A' + drive));
}

}  // namespace dos::shared
