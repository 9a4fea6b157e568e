// The front end's view of the Linux host: host paths, names quoted as ls
// quotes them, the terminal's size, the drive map.
#include <unistd.h>

#include "platform/host/console/console_calls.h"
#include "platform/host/dos_services/backup_repository.h"
#include "platform/host/dos_services/extras.h"
#include "platform/host/dos_services/quote.h"
#include "platform/host/dos_services/run.h"
#include "platform/hosted.h"

namespace hosted {

std::string outside_path(const dos::ffblk* found)
{
    return dos::host::outside_path(found);
}

std::string quote_name(std::string_view name)
{
    return dos::host::quote_name(name);
}

std::string shown_argument(const char* arg)
{
    return dos::host::quote_name(arg);
}

bool output_is_terminal()
{
    return isatty(STDOUT_FILENO);
}

bool terminal_unfit(std::string* why)
{
    return console::host::terminal_unfit(why);
}

std::string why_no_drive(char letter)
{
    return std::string("QOR_DRIVES maps no drive ") + letter;
}

// The end of the run tells the reasons (dos::exit).
bool tell_unsearched()
{
    return dos::host::some_directory_unsearched();
}

bool names_repository(const char* catalog)
{
    return dos::host::repository::program_named(catalog) != dos::host::repository::Program::kNone;
}

RepositoryBackup repository_backup(const char* catalog, int16_t drive)
{
    return dos::host::catalog_backup(catalog, drive);
}

void name_catalog_drive(char letter)
{
    dos::host::set_catalog_drive(letter);
}

std::string since_unknown(int16_t drive)
{
    dos::host::run();  // QOR_SINCE's drives learn their moment when the run starts
    return dos::host::since_unknown(drive);
}

}  // namespace hosted
