// Asking restic or borg for the last backup, and choosing it.
#include "platform/linux/repository/last_backup.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "platform/linux/repository/answer.h"
#include "platform/linux/repository/program.h"

namespace dos::host::repository {
namespace {

// A program's answer, kept for the rest of the run.
struct Answer {
    bool asked = false;
    bool readable = false;
    std::vector<Backup> backups;
    std::string cause;  // not readable: why
};

Answer answers[3];  // by Program

std::vector<std::string> command(Program program, const Settings& settings)
{
    if (program == Program::kRestic)
        return {"restic", "snapshots", "--json", "--no-lock"};
    std::vector<std::string> argv = {"borg", "list", "--json", "--last", "1", "--bypass-lock"};
    // One word with its option: a glob that begins with "-" stays a glob.
    if (settings.borg_archives && *settings.borg_archives)
        argv.push_back(std::string("--glob-archives=") + settings.borg_archives);
    return argv;
}

// Why a run that did not answer failed, in words.
std::string failure(Program program, const ProgramRun& run, const Settings& settings)
{
    std::string word = program_word(program);
    switch (run.end) {
    case ProgramRun::End::kNotFound:
        return word + " is not installed (no " + word + " in PATH)";
    case ProgramRun::End::kNotStarted:
        return word + " could not be started: " + strerror(run.status);
    case ProgramRun::End::kTimedOut:
        return word + " gave no answer within " + std::to_string(settings.timeout_s) +
               (settings.timeout_s == 1 ? " second" : " seconds") + " (QOR_TIMEOUT)";
    case ProgramRun::End::kTooLong:
        return word + "'s answer is longer than QOR reads";
    case ProgramRun::End::kSignalled:
        return word + " was ended by signal " + std::to_string(run.status) + " (" +
               strsignal(run.status) + ")";
    case ProgramRun::End::kExited:
        break;
    }
    std::string line = failure_line(run.err);
    if (line.empty())
        return word + " ended with exit status " + std::to_string(run.status);
    return word + ": " + line;
}

const Answer& ask(Program program, const Settings& settings)
{
    Answer& answer = answers[static_cast<int>(program)];
    if (answer.asked)
        return answer;
    answer.asked = true;
    ProgramRun run = run_program(command(program, settings), settings.timeout_s);
    if (run.end != ProgramRun::End::kExited || run.status != 0) {
        answer.cause = failure(program, run, settings);
        return answer;
    }
    bool read = program == Program::kRestic ? read_restic_snapshots(run.out, &answer.backups)
                                            : read_borg_archives(run.out, &answer.backups);
    if (!read) {
        answer.backups.clear();
        answer.cause = std::string(program_word(program)) +
                       (program == Program::kRestic ? "'s answer is no list of snapshots"
                                                    : "'s answer is no list of archives");
        return answer;
    }
    answer.readable = true;
    return answer;
}

// A path as restic stores it: absolute, no "." step, no doubled or
// trailing "/".
std::string clean(const std::string& path)
{
    std::string out;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        std::string step = path.substr(at, end - at);
        if (!step.empty() && step != ".")
            out += "/" + step;
        at = end + 1;
    }
    return out.empty() ? "/" : out;
}

// Whether a backup of `path` holds the directory `root`: the same
// directory, or one above it.
bool holds(const std::string& path, const std::string& root)
{
    std::string p = clean(path);
    if (p == "/" || p == root)
        return true;
    return root.size() > p.size() && root.compare(0, p.size(), p) == 0 && root[p.size()] == '/';
}

// Whether the backup holds `root` as the drive map names it or as the
// file system resolves it.
bool holds_root(const Backup& backup, const std::string& root, const std::string& real)
{
    for (const std::string& path : backup.paths)
        if (holds(path, root) || (!real.empty() && holds(path, real)))
            return true;
    return false;
}

bool later(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

Program program_named(const char* name)
{
    if (name && strcmp(name, "restic:") == 0)
        return Program::kRestic;
    if (name && strcmp(name, "borg:") == 0)
        return Program::kBorg;
    return Program::kNone;
}

const char* program_word(Program program)
{
    return program == Program::kBorg ? "borg" : "restic";
}

LastBackup last_backup(Program program, const std::string& root, const Settings& settings)
{
    LastBackup last;
    const Answer& answer = ask(program, settings);
    if (!answer.readable) {
        last.found = LastBackup::Found::kUnreadable;
        last.cause = answer.cause;
        return last;
    }
    std::string named = clean(root);
    char buf[PATH_MAX];
    std::string real = realpath(root.c_str(), buf) ? buf : "";
    for (const Backup& backup : answer.backups) {
        if (program == Program::kRestic && !holds_root(backup, named, real))
            continue;
        if (last.found == LastBackup::Found::kNone || later(backup.start, last.start)) {
            last.found = LastBackup::Found::kBackup;
            last.start = backup.start;
        }
    }
    return last;
}

void forget_answers()
{
    for (Answer& answer : answers)
        answer = Answer{};
}

}  // namespace dos::host::repository
