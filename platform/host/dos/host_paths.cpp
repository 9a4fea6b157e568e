// The options' view of the Linux host: host paths, names quoted as ls
// quotes them, the drive map.
#include "frontend/host_paths.h"

#include <unistd.h>

#include "platform/host/dos/host.h"
#include "platform/host/dos/quote.h"

namespace frontend::host {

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

std::string why_no_drive(char letter)
{
    return std::string("QOR_DRIVES maps no drive ") + letter;
}

// The end of the run tells the reasons (dos::exit).
bool tell_unsearched()
{
    return dos::host::some_directory_unsearched();
}

}  // namespace frontend::host
