// qor --list [-0] <drive letter>: the changed files of a drive as other
// tools take them, one host path a line. The drive is checked by the
// program's own drive check and its files filtered by the lister's test;
// the line is the host's name of each file instead of its 8.3 path, with
// no screen, no pages, no keys, no header. Where the system has a view of
// its own (Linux, Windows), the walk is that view's, with the walk's rule
// for the directories it enters but none of DOS's limits on depth and
// path length, in the walk's order; elsewhere it is the program's walk.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "frontend/changed.h"
#include "frontend/frontend.h"
#include "platform/common/device_error_words.h"
#include "platform/dos.h"
#include "platform/host_only.h"
#include "reminder/drivecheck.h"
#include "reminder/text.h"

namespace frontend {
namespace {

bool nul_ended;    // -0: each path ends in a NUL, not a line feed
bool to_terminal;  // lines for a person: names quoted as ls quotes them
bool gathered;     // lines for a program or a file: gathered into large writes

// Lines gathered, written when the room is full and at the end.
char lines[1 << 16];
size_t lines_used;

void write_lines()
{
    if (lines_used > 0 && fwrite(lines, 1, lines_used, stdout) != lines_used)
        finish_output();
    lines_used = 0;
}

// One line of the list.
void print_path(const std::string& found, uint32_t)
{
    char end = nul_ended ? '\0' : '\n';
    if (gathered && found.size() < sizeof lines) {
        if (lines_used + found.size() + 1 > sizeof lines)
            write_lines();
        memcpy(lines + lines_used, found.data(), found.size());
        lines_used += found.size();
        lines[lines_used++] = end;
        return;
    }
    write_lines();
    std::string quoted;
    if (to_terminal)
        quoted = host_only::quote_name(found);
    const std::string& path = to_terminal ? quoted : found;
    if (fwrite(path.data(), 1, path.size(), stdout) != path.size() || putc(end, stdout) == EOF)
        finish_output();
}

}  // namespace

bool is_drive_letter(const char* arg)
{
    bool letter = (arg[0] >= 'A' && arg[0] <= 'Z') || (arg[0] >= 'a' && arg[0] <= 'z');
    return letter && (arg[1] == '\0' || (arg[1] == ':' && arg[2] == '\0'));
}

void list(int argc, char* argv[])
{
    int next = 2;
    nul_ended = next < argc && strcmp(argv[next], "-0") == 0;
    if (nul_ended)
        next++;
    if (argc - next != 1 || !is_drive_letter(argv[next]))
        usage_error("--list takes [-0] and one drive letter");
    // A list into a closed output would be lost, and the run taken for a
    // drive without changed files.
    if (output_was_closed)
        output_failed(EBADF);
    bool terminal = host_only::output_is_terminal();
    to_terminal = !nul_ended && terminal;
    // Lines for a program or a file go out in large writes, not a line
    // or a page of stdio's buffer at a time.
    gathered = !terminal;
    int16_t drive = drive_of(argv[next][0]);
    char letter = static_cast<char>('A' + drive);

    DriveState state = enter_drive_root(drive);
    if (state == DriveState::kNotValid) {
        fprintf(stderr, "%s: --list: drive %c is not valid: %s\n", kProgram, letter,
                host_only::why_no_drive(letter).c_str());
        dos::exit(kNoDriveStatus);
    }
    // Without the moment of the last backup no file can be told changed or
    // not: the run ends with the cause that the end of the run tells.
    if (!host_only::since_unknown(drive).empty())
        dos::exit(kUnreadableStatus);
    if (state == DriveState::kUnreadable) {
        fprintf(stderr, "%s: --list: drive %c cannot be read: %s (device error %d)\n", kProgram,
                letter, dos::device_error_words(error_num), error_num);
        dos::exit(kDeviceErrorStatus);
    }
    walk_changed(drive, print_path);
    write_lines();
    finish_output();
    if (error_num >= 0) {
        fprintf(stderr, "%s: --list: drive %c: %s (device error %d); some files may be missing\n",
                kProgram, letter, dos::device_error_words(error_num), error_num);
        dos::exit(kDeviceErrorStatus);
    }
    dos::exit(host_only::tell_unsearched() ? kUnsearchedStatus : 0);
}

}  // namespace frontend
