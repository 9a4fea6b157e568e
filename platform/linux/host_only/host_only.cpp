// The front end's view of the Linux host: host paths, names quoted as ls
// quotes them, the terminal's size, the drive map.
#include "platform/host_only.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/linux/console/console_calls.h"
#include "platform/linux/dos_services/backup_repository.h"
#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/report/quote.h"
#include "platform/linux/report/reasons.h"

namespace host_only {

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
    return dos::host::any_unsearched();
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

// A place may have two reasons (its attribute, then its entries): each
// place counts once. The mount points are counted apart (past the first
// few their reasons name none). Reasons of another kind (a drive that
// cannot be used) are noted again, to be told at the end of the run.
WalkReport take_walk_report()
{
    std::set<std::string> mounts = dos::host::mount_points();
    std::set<std::string> places;
    for (const dos::host::Reason& reason : dos::host::take_reasons()) {
        if (!reason.unsearched)
            dos::host::note_drive_problem(reason.where, reason.why);
        else if (!reason.where.empty() && mounts.count(reason.where) == 0)
            places.insert(reason.where);
    }
    WalkReport report;
    report.unsearched = places.size();
    report.mount_points = mounts.size();
    return report;
}

std::string outside_root(int16_t drive)
{
    dos::host::DriveSlot* slot = dos::host::drive_slot(drive);
    if (!slot)
        return {};
    std::string root = dos::host::host_root(*slot->drive);
    if (root.empty())
        return std::string(1, static_cast<char>('A' + drive)) + ":\\";
    if (root.back() != '/')
        root += '/';
    return root;
}

// Past 4 GB a search's size says only that it is as large: the file's own
// status says how large (an image's files are never that large).
uint64_t full_size(const std::string& path, uint32_t dos_size)
{
    struct stat st;
    if (dos_size != 0xFFFFFFFFu || path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0)
        return dos_size;
    return static_cast<uint64_t>(st.st_size);
}

int terminal_columns()
{
    struct winsize ws;
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0)
        return 0;
    return ws.ws_col;
}

bool terminal_colours()
{
    const char* term = getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && strcmp(term, "dumb") == 0);
}

// Bold red and yellow, plain green; then the terminal's own colours.
void put_coloured(const std::string& utf8, Colour colour)
{
    const char* on = colour == Colour::kRed      ? "\033[1;31m"
                     : colour == Colour::kYellow ? "\033[1;33m"
                                                 : "\033[32m";
    fputs(on, stdout);
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    fputs("\033[0m", stdout);
}

std::string for_output(const std::string& utf8)
{
    return utf8;
}

}  // namespace host_only
