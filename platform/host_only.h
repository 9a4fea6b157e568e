// What the front end of the Linux program and of QOR.EXE asks of the
// system it runs on, beside console.h and dos.h: the names of entries as
// the system's other programs know them, names made safe for a person's
// terminal, whether the terminal can show the screens, and why a drive is
// not there or a directory was not searched, and the last backup that a
// backup program's repository holds. The Linux platform layer
// (platform/linux/) and the Windows one (platform/win32/) each give these;
// the DOS build has no front end and does not.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace host_only {

// The system's path of the entry that a search of the current directory of
// the current drive has just found (`found` is that search's record): the
// host path or an image's long DOS path on Linux, the long path on Windows
// ("C:\Users\Me\My Documents\Letter to Anna.txt"). Empty when the entry
// cannot be named any more.
std::string outside_path(const dos::ffblk* found);

// A path of outside_path, or a word of the command line, as a terminal
// shows it safely and a user can paste it back: quoted where the system's
// shell needs quotes.
std::string quote_name(std::string_view name);

// A word of the command line as a message shows it.
std::string shown_argument(const char* arg);

// Whether standard output goes to a terminal (a console) rather than to a
// file or a pipe.
bool output_is_terminal();

// Whether standard output is a terminal that cannot show the screens whole
// (then *why says which); output that is no terminal is fit, since it gets
// the transcript.
bool terminal_unfit(std::string* why);

// The system's own view of a whole drive, for --list: a walk from the
// root of `drive` with none of DOS's limits on depth and path length.
// Depth first, as DirTree walks: in each directory, every subdirectory
// that `enters` takes (in the order the drive gives them), each with
// everything below it, then the directory's own normal files (no hidden,
// system or directory entries), each that `wanted` takes going to `found`
// with its outside_path. Device errors go to the device-error hook as in
// any service; a directory that meets one is passed over. False when the
// system has no such view (the caller then walks the DOS view).
bool walk_outside(int16_t drive, bool (*enters)(const dos::ffblk*),
                  bool (*wanted)(const dos::ffblk*),
                  void (*found)(const std::string& path, uint32_t size));

// Why the drive of `letter` is not valid, for --list's message.
std::string why_no_drive(char letter);

// Whether some directory of the walk could not be searched or entered. The
// reasons are told on standard error, now or at the end of the run.
bool tell_unsearched();

// The last backup that a catalog name stands for where the system reads
// backup programs' repositories (Linux: "restic:", "borg:").
struct RepositoryBackup {
    enum class Found {
        kNotRepository,  // the name is a catalog's path: look the catalog up
        kBackup,         // `date` is when the last backup started, in local time
        kNone,           // the repository holds no backup of the drive: `what` says so
        kUnreadable,     // the repository cannot be read: `what` says why, in one line
    };
    Found found = Found::kNotRepository;
    dos::ftime date{};
    std::string what;
};

// Whether the catalog name names a repository rather than a catalog.
bool names_repository(const char* catalog);

// The repository's last backup that holds the root of `drive` (0 = A),
// when `catalog` names a repository.
RepositoryBackup repository_backup(const char* catalog, int16_t drive);

// Names the drive of the screens' form (its fourth argument's first
// letter) before the program runs: a repository's name in place of its
// catalog stands for the last backup of that drive's root, and the form
// looks its catalog up before it reads the drive.
void name_catalog_drive(char letter);

// Why the moment of the last backup that QOR_SINCE names is not known for
// `drive` (its repository cannot be read), or "" when it is known or
// QOR_SINCE names none. The cause is told at the end of the run as well.
std::string since_unknown(int16_t drive);

// What the walk could not look at, counted rather than told: the
// directories not searched or entered and the entries whose attributes
// could not be read, and the mount points it did not follow. Taking it
// forgets their reasons, so that they are not told at the end of the run.
struct WalkReport {
    size_t unsearched = 0;
    size_t mount_points = 0;
};
WalkReport take_walk_report();

// The outside_path of the root of `drive`, ended by the system's separator
// ("/home/me/", "A:\\"); empty when the drive has none.
std::string outside_root(int16_t drive);

// The size of the file at `path` (an outside_path) when a search's 32 bits
// cannot hold it (`dos_size` is then 0xFFFFFFFF); else dos_size.
uint64_t full_size(const std::string& path, uint32_t dos_size);

// The width of the terminal that standard output goes to, in columns; 0
// when it goes to no terminal.
int terminal_columns();

// Whether standard output is a terminal that shows colours.
bool terminal_colours();

// Writes `utf8` to standard output in `colour`, on a terminal that shows
// colours (by the terminal's escapes, or the console's attributes).
enum class Colour { kRed, kYellow, kGreen };
void put_coloured(const std::string& utf8, Colour colour);

// UTF-8 text as standard output takes it (the console's code page on
// Windows).
std::string for_output(const std::string& utf8);

}  // namespace host_only
