// qor --summary <catalog name> <day> <#> <drive>: what a person reads at
// login, in a few plain lines: the outcome of the status check, how many
// files changed and how much, the folders that hold most of them by their
// real names, advice on a cache that the backup saves, and how to see
// every file. The outcome is --check's (status.h) and so is the exit
// status; the files are exactly --list's (changed.h). No screen, no key,
// no cursor movement: at most 15 lines, each within the terminal's width
// (80 columns when standard output is no terminal, COLUMNS when set).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "frontend/changed.h"
#include "frontend/folders.h"
#include "frontend/frontend.h"
#include "frontend/lines.h"
#include "frontend/status.h"
#include "platform/common/device_error_words.h"
#include "platform/dos.h"
#include "platform/host_only.h"
#include "reminder/drivecheck.h"
#include "reminder/text.h"

namespace frontend {
namespace {

constexpr size_t kMaxFolders = 8;  // folder lines, and one more for the rest

size_t width;        // of each line, in columns
bool coloured;       // the outcome in colour
FolderTally* tally;  // the changed files, as the walk finds them

const char* words_of(Outcome outcome)
{
    switch (outcome) {
    case Outcome::kOverdue:
        return "Backup overdue";
    case Outcome::kScheduledDay:
        return "Backup due today";
    case Outcome::kNoCatalog:
        return "No backup catalog";
    case Outcome::kInformational:
        break;
    }
    return "Backup up to date";
}

host_only::Colour colour_of(Outcome outcome)
{
    switch (outcome) {
    case Outcome::kOverdue:
    case Outcome::kNoCatalog:
        return host_only::Colour::kRed;
    case Outcome::kScheduledDay:
        return host_only::Colour::kYellow;
    case Outcome::kInformational:
        break;
    }
    return host_only::Colour::kGreen;
}

void put_line(const std::string& line)
{
    std::string out = host_only::for_output(line) + "\n";
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size())
        finish_output();
}

std::string days_ago(int days)
{
    if (days == 0)
        return "today";
    if (days == 1)
        return "1 day ago";
    if (days < 0)
        return std::to_string(-days) + (days == -1 ? " day" : " days") + " from now";
    return std::to_string(days) + " days ago";
}

// The first line: the outcome, in colour on a terminal that shows it.
void put_outcome(const BackupStatus& status)
{
    std::string words =
        status.unreadable ? "Backup repository cannot be read" : words_of(status.outcome);
    std::string line = words + ": ";
    if (status.unreadable || status.outcome == Outcome::kNoCatalog)
        line += status.what;
    else
        line += "last backup " + iso_date(status.last) + ", " + days_ago(status.days_since) + " (" +
                std::to_string(status.permitted) + " permitted)";
    line = cut_end(line, width);
    if (coloured && line.compare(0, words.size(), words) == 0) {
        host_only::put_coloured(
            words, status.unreadable ? host_only::Colour::kRed : colour_of(status.outcome));
        line.erase(0, words.size());
    }
    put_line(line);
}

void count_file(const std::string& path, uint32_t size)
{
    tally->add(path, host_only::full_size(path, size));
}

std::string files_text(uint64_t files)
{
    return std::to_string(files) + (files == 1 ? " file" : " files");
}

// A path as a terminal shows it safely: as it stands, unless it holds a
// control character or a byte that is no UTF-8, and then quoted as --list
// quotes it on a terminal.
std::string shown_path(const std::string& path)
{
    return plain_text(path) ? path : host_only::quote_name(path);
}

// "  250  1.2 GB  ": the count and the size in columns as wide as the
// widest count shown needs.
std::string columns_head(uint64_t files, uint64_t bytes, size_t count_width)
{
    std::string count = std::to_string(files);
    std::string size = size_text(bytes);
    return "  " + std::string(count_width - count.size(), ' ') + count + "  " +
           std::string(size.size() < 6 ? 6 - size.size() : 0, ' ') + size + "  ";
}

// A cache's path as a line of the exclude file (restic's form): '/'
// between names, the pattern characters quoted, and a '#' at the start,
// which would make the line a comment. Empty when no line can name it
// exactly (a '$' would be read as a variable, a control character ends
// or breaks the line, blanks at either end are trimmed).
std::string exclude_line(const std::string& path, char separator)
{
    if (path.empty() || path.front() == ' ' || path.back() == ' ')
        return {};
    std::string line = path.front() == '#' ? "\\" : "";
    for (char c : path) {
        if (c == '$' || static_cast<unsigned char>(c) < 0x20)
            return {};
        if (c == separator) {
            line += '/';
            continue;
        }
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            line += '\\';
        line += c;
    }
    return line;
}

// The folder lines, the rest, and the advice for the first cache marked.
void put_folders(const std::string& root)
{
    FolderPick pick = tally->pick();
    size_t count_width = std::to_string(pick.rest_files).size();
    for (const FolderGroup& g : pick.shown)
        count_width = std::max(count_width, std::to_string(g.files).size());
    const FolderGroup* cache = nullptr;
    for (const FolderGroup& g : pick.shown) {
        std::string head = columns_head(g.files, g.bytes, count_width);
        std::string tail = g.cache.empty() ? "" : " *";
        if (!g.cache.empty() && !cache)
            cache = &g;
        if (g.path.empty())
            put_line(fitted(head, "(top folder)", tail, width));
        else
            put_line(
                fitted(head, shown_path(g.path), g.own_files ? " (its own files)" : tail, width));
    }
    if (pick.rest_files > 0)
        put_line(fitted(columns_head(pick.rest_files, pick.rest_bytes, count_width), "(elsewhere)",
                        "", width));
    if (!cache)
        return;
    char separator = !root.empty() && root.back() == '\\' ? '\\' : '/';
    std::string line = exclude_line(cache->cache, separator);
    if (line.empty())
        put_line(cut_end("* a cache: tag it (CACHEDIR.TAG) to leave it out", width));
    else
        put_line(fitted("* a cache: tag it (CACHEDIR.TAG) or exclude it: ", line, "", width));
}

// What the walk passed over, counted in one line.
void put_passed_over(const host_only::WalkReport& report, const std::string& list_command)
{
    std::string line;
    if (report.unsearched > 0)
        line = std::to_string(report.unsearched) +
               (report.unsearched == 1 ? " folder or file" : " folders or files") +
               " could not be read";
    if (report.mount_points > 0)
        line += (line.empty() ? "" : "; ") + std::to_string(report.mount_points) +
                (report.mount_points == 1 ? " mount point" : " mount points") + " not followed";
    if (!line.empty())
        put_line(cut_end(line + " (" + list_command + " names them)", width));
}

// Everything after the first line: the drive's changed files.
void put_changes(const BackupStatus& status, char typed)
{
    int16_t drive = drive_of(typed);
    char letter = static_cast<char>('A' + drive);
    DriveState state = enter_drive_root(drive);
    if (state == DriveState::kNotValid) {
        put_line(cut_end(
            std::string("Drive ") + letter + " is not valid: " + host_only::why_no_drive(letter),
            width));
        return;
    }
    if (state == DriveState::kUnreadable) {
        put_line(cut_end(std::string("Drive ") + letter +
                             " cannot be read: " + dos::device_error_words(error_num) +
                             " (device error " + std::to_string(error_num) + ")",
                         width));
        return;
    }
    // Without the moment of the last backup no file can be told changed or
    // not (the cause is told at the end of the run as well).
    std::string why = host_only::since_unknown(drive);
    if (!why.empty()) {
        put_line(cut_end("The changed files cannot be told: " + why, width));
        return;
    }
    std::string root = host_only::outside_root(drive);
    FolderTally files(root, kMaxFolders);
    tally = &files;
    walk_changed(drive, count_file);
    bool dated = status.outcome != Outcome::kNoCatalog;
    std::string since = dated ? " since then" : "";
    if (files.files() == 0)
        put_line(cut_end("No file changed" + since + ".", width));
    else
        put_line(cut_end(
            files_text(files.files()) + " changed" + since + ", " + size_text(files.bytes()),
            width));
    if (files.files() > 0)
        put_folders(root);
    std::string list_command = std::string(kProgram) + " --list " + letter;
    if (error_num >= 0)
        put_line(cut_end(std::string("Drive ") + letter + ": " +
                             dos::device_error_words(error_num) + " (device error " +
                             std::to_string(error_num) + "); some files may be missing",
                         width));
    put_passed_over(host_only::take_walk_report(), list_command);
    if (files.files() > 0)
        put_line(cut_end("Every changed file: " + list_command, width));
}

// The width of the lines: COLUMNS when it is a number (as ls takes it),
// else the terminal's, else 80.
size_t line_width()
{
    const char* columns = getenv("COLUMNS");
    if (columns && *columns && strspn(columns, "0123456789") == strlen(columns) &&
        strlen(columns) <= 4 && atoi(columns) > 0)
        return static_cast<size_t>(atoi(columns));
    int terminal = host_only::terminal_columns();
    return terminal > 0 ? static_cast<size_t>(terminal) : 80;
}

// NO_COLOR set to anything but the empty string turns colour off.
bool colour_wanted()
{
    const char* no_color = getenv("NO_COLOR");
    return !(no_color && *no_color) && host_only::terminal_colours();
}

}  // namespace

void summary(int argc, char* argv[])
{
    if (argc != 6)
        usage_error("--summary takes <catalog name> <day> <#> <drive>");
    check_status_arguments("--summary", argv);
    if (!is_drive_letter(argv[5]))
        usage_error(
            ("--summary: " + host_only::shown_argument(argv[5]) + " is no drive letter").c_str());
    width = line_width();
    coloured = colour_wanted();
    BackupStatus status = backup_status(argv[2], argv[3], argv[4], drive_of(argv[5][0]));
    put_outcome(status);
    put_changes(status, argv[5][0]);
    finish_output();
    // As --check: a repository that cannot be read is no outcome.
    dos::exit(static_cast<int16_t>(status.unreadable ? kUnreadableStatus
                                                     : exit_status_of(status.outcome)));
}

}  // namespace frontend
