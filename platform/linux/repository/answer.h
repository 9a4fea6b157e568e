// What QOR takes from a backup program's answer: the start time of each
// backup and, for restic, the paths it holds, read from the program's
// JSON by nlohmann-json; and the one line of its standard error that
// says why it failed. Nothing else of the answer is kept.
#pragma once

#include <time.h>

#include <string>
#include <string_view>
#include <vector>

namespace dos::host::repository {

// One backup: when it started, and the paths it holds (empty for borg,
// whose list of archives names none).
struct Backup {
    struct timespec start {};
    std::vector<std::string> paths;
};

// A time as restic and borg write it in their JSON,
// "2027-01-02T10:00:00.123456789+01:00" (or "Z"), or without a zone,
// borg's "2027-01-02T10:00:00.000000", which is local time. False for any
// other text.
bool parse_time(std::string_view text, struct timespec* out);

// restic snapshots --json: every snapshot with its time and paths. False
// when the answer is no such list.
bool read_restic_snapshots(std::string_view json, std::vector<Backup>* out);

// borg list --json: the archives with their start times. False when the
// answer is no such list.
bool read_borg_archives(std::string_view json, std::vector<Backup>* out);

// The line of a program's standard error that says why it failed: the
// message of a JSON error line (restic's --json), else the first line
// that restic begins with "Fatal: ", else the last line that is not
// blank (borg's). Blanks around it are dropped; "" when there is none.
std::string failure_line(std::string_view err);

}  // namespace dos::host::repository
