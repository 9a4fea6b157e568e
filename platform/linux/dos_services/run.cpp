// Start of a run: the drive map, the drives, and the starting drive and
// directory taken from the process's working directory.

#include "platform/linux/dos_services/run.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/linux/dos_services/backup_repository.h"
#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/process.h"
#include "platform/linux/dos_services/walk_errors.h"
#include "platform/linux/environment/drive_map.h"
#include "platform/linux/environment/exclude_file.h"
#include "platform/linux/environment/since.h"
#include "platform/linux/fat/image_ref.h"
#include "platform/linux/hostdir/host_drive.h"
#include "platform/linux/report/reasons.h"

namespace dos::host {

static Run the_run;

}  // namespace dos::host

namespace dos::shared {

ServiceState& services()
{
    return host::run();
}

DriveSlot* drive_slot(int16_t drive)
{
    host::Run& r = host::run();
    if (drive < 0 || drive >= 26 || !r.drives[drive].drive) {
        return nullptr;
    }
    return &r.drives[drive];
}

}  // namespace dos::shared

namespace dos::host {

// An image file or a block device is a FAT drive, with or without a
// partition suffix ("disk.img@2"); anything else, a missing path included
// (a medium not inserted), is a host directory, whose rule is the last
// backup of its own root when QOR_SINCE names a repository.
static std::unique_ptr<Drive> make_drive(int drive, const std::string& path, const ChangeRule& rule,
                                         repository::Program since, ListingPool& listings)
{
    struct stat st;
    std::string image = fat::parse_image_ref(path).path;
    if (stat(image.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
        return make_image_drive(path);
    }
    if (since != repository::Program::kNone) {
        return std::make_unique<HostDrive>(
            path, listings, since_last_backup(since, static_cast<int16_t>(drive), path, rule));
    }
    return std::make_unique<HostDrive>(path, listings, rule);
}

static std::string real_path(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// Length of `root` when it holds `path` (component-wise), else 0.
static size_t holds(const std::string& root, const std::string& path)
{
    if (root.empty()) {
        return 0;
    }
    if (root == "/") {
        return 1;
    }
    if (path.compare(0, root.size(), root) != 0) {
        return 0;
    }
    return path.size() == root.size() || path[root.size()] == '/' ? root.size() : 0;
}

// Finds the drive whose root holds the working directory (the longest
// root wins) and names the directory in the DOS view. False where the
// directory lies under no drive, or under a part the drive does not show,
// or deeper than DOS can name.
static bool locate_start(Run& r, const std::string& cwd)
{
    int best = -1;
    size_t best_len = 0;
    for (int d = 0; d < 26; d++) {
        Drive* drive = r.drives[d].drive.get();
        size_t len = drive ? holds(real_path(host_root(*drive)), cwd) : 0;
        if (len > best_len) {
            best = d;
            best_len = len;
        }
    }
    if (best < 0) {
        return false;
    }
    Drive* drive = r.drives[best].drive.get();
    HostNames* host = drive->host_names();
    DirPath dir;
    try {
        drive->check_medium();
        size_t pos = best_len;
        while (pos < cwd.size()) {
            size_t start = cwd.find_first_not_of('/', pos);
            if (start == std::string::npos) {
                break;
            }
            size_t end = cwd.find('/', start);
            std::string name = cwd.substr(start, end == std::string::npos ? end : end - start);
            DirLevel level;
            if (!host->find_host_subdir(dir, name, &level)) {
                return false;
            }
            dir.push_back(std::move(level));
            pos = end == std::string::npos ? cwd.size() : end;
        }
    } catch (const DeviceError&) {
        return false;
    }
    if (dir_text(dir).size() > kMaxCurDir) {
        return false;
    }
    r.current = static_cast<int16_t>(best);
    r.drives[best].set_cwd(std::move(dir));
    return true;
}

void start_run(const char* drive_map, const char* since, const char* host_cwd)
{
    Run& r = the_run;
    shared::close_all_files();
    r.listings.clear();
    for (DriveSlot& slot : r.drives) {
        slot = DriveSlot{};
    }
    r.started = true;
    r.letters = 5;
    r.current = 2;
    r.hook = nullptr;
    r.host_names = false;
    r.backup = BackupProgram::kRestic;
    r.entered_unsearched = -1;
    clear_reasons();
    clear_walk_errors();

    std::vector<MapEntry> entries;
    std::string error;
    if (!parse_drive_map(drive_map, &entries, &error)) {
        fprintf(stderr, "qor: QOR_DRIVES: %s\n", error.c_str());
        end_run_early(kDriveMapStatus);
    }
    ChangeRule rule;
    if (!parse_since(since, &rule, &error)) {
        fprintf(stderr, "qor: QOR_SINCE: %s\n", error.c_str());
        end_run_early(kSinceStatus);
    }
    if (!start_repository_settings(getenv("QOR_TIMEOUT"), getenv("QOR_BORG_ARCHIVES"), &error)) {
        fprintf(stderr, "qor: QOR_TIMEOUT: %s\n", error.c_str());
        end_run_early(kSinceStatus);
    }
    // The repository QOR_SINCE names tells which program backs up, unless
    // QOR_BACKUP says.
    BackupProgram by_since = repository::program_named(since) == repository::Program::kBorg
                                 ? BackupProgram::kBorg
                                 : BackupProgram::kRestic;
    if (!parse_backup_program(getenv("QOR_BACKUP"), by_since, &r.backup, &error)) {
        fprintf(stderr, "qor: QOR_BACKUP: %s\n", error.c_str());
        end_run_early(kSinceStatus);
    }
    rule.cache_tag_kept = r.backup != BackupProgram::kBorg;
    ChangeRule excludes;
    if (!parse_exclude(getenv("QOR_EXCLUDE"), r.backup, &excludes, &error)) {
        fprintf(stderr, "qor: QOR_EXCLUDE: %s\n", error.c_str());
        end_run_early(kSinceStatus);
    }
    if (rule.by_ctime) {
        rule.exclude = excludes.exclude;  // what the backup leaves out, where times decide
    }
    // Under QOR_SINCE a stamp may have a long or a dot name; the catalog
    // search must reach it by that name.
    r.host_names = rule.by_ctime;
    int first = 26;
    for (const MapEntry& e : entries) {
        r.drives[e.drive].drive =
            make_drive(e.drive, e.path, rule, repository::program_named(since), r.listings);
        r.drives[e.drive].mapped = e.path;
        first = std::min(first, e.drive);
        r.letters = static_cast<int16_t>(std::max<int>(r.letters, e.drive + 1));
    }
    std::string cwd;
    if (host_cwd) {
        cwd = real_path(host_cwd);
    } else {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf)) {
            cwd = buf;
        }
    }
    if (cwd.empty() || !locate_start(r, cwd)) {
        r.current = static_cast<int16_t>(first);
    }
}

Run& run()
{
    if (!the_run.started) {
        print_reasons_at_exit();
        start_run(getenv("QOR_DRIVES"), getenv("QOR_SINCE"), nullptr);
    }
    return the_run;
}

}  // namespace dos::host
