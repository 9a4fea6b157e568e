// The last backup from restic's or borg's repository, for QOR_SINCE and
// in place of the catalog.
#include "platform/linux/dos_services/backup_repository.h"

#include <stdlib.h>
#include <string.h>

#include <limits>

#include "platform/linux/dos_services/run.h"
#include "platform/linux/packing/host_time.h"
#include "platform/linux/report/quote.h"
#include "platform/linux/report/reasons.h"

namespace dos::host {
namespace {

using repository::LastBackup;
using repository::Program;

repository::Settings settings;  // the run's QOR_TIMEOUT and QOR_BORG_ARCHIVES
std::string borg_archives;      // QOR_BORG_ARCHIVES's value, which settings points into
std::string since_causes[26];   // per drive: why QOR_SINCE's moment is not known
char catalog_letter = 'C';      // the drive a repository catalog stands for

constexpr int kMaxTimeout = 86400;

// The drive a letter names, as the program reads one: a letter of either
// case; -1 for anything else.
int16_t drive_of_letter(char letter)
{
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    return letter >= 'A' && letter <= 'Z' ? static_cast<int16_t>(letter - 'A') : -1;
}

// The reason told at the end of a run whose repository could not be read,
// before the cause.
constexpr const char kUnreadable[] = "the backup repository cannot be read: ";

// The catalog's file: all that is asked of it is its date.
class RepositoryCatalog : public File {
  public:
    explicit RepositoryCatalog(const ftime& date) : date_(date) {}
    bool last_write(ftime* out) override
    {
        *out = date_;
        return true;
    }

  private:
    ftime date_;
};

// What holds no backup of `root`, in words.
std::string none_held(Program program, char letter, const std::string& root)
{
    if (program == Program::kBorg) {
        if (borg_archives.empty()) {
            return "borg's repository holds no archive";
        }
        return "no archive in borg's repository matches QOR_BORG_ARCHIVES " +
               quote_name(borg_archives);
    }
    if (root.empty()) {
        return std::string("no snapshot in restic's repository holds drive ") + letter +
               ", which QOR_DRIVES maps to no host directory";
    }
    return "no snapshot in restic's repository holds " + quote_name(root);
}

}  // namespace

bool start_repository_settings(const char* timeout, const char* archives, std::string* error)
{
    repository::forget_answers();
    for (std::string& cause : since_causes) {
        cause.clear();
    }
    borg_archives = archives ? archives : "";
    settings.borg_archives = borg_archives.c_str();
    settings.timeout_s = 30;
    if (!timeout || !*timeout) {
        return true;
    }
    size_t digits = strspn(timeout, "0123456789");
    long seconds = digits == strlen(timeout) && digits <= 5 ? atol(timeout) : 0;
    if (seconds < 1 || seconds > kMaxTimeout) {
        *error = quote_name(timeout) + " is no number of seconds from 1 to " +
                 std::to_string(kMaxTimeout);
        return false;
    }
    settings.timeout_s = static_cast<int>(seconds);
    return true;
}

ChangeRule since_last_backup(Program program, int16_t drive, const std::string& root,
                             const ChangeRule& rule)
{
    ChangeRule out = rule;
    out.by_ctime = true;
    out.since = {std::numeric_limits<time_t>::min(), 0};
    LastBackup last = repository::last_backup(program, root, settings);
    if (last.found == LastBackup::Found::kBackup) {
        out.since = last.start;
    }
    if (last.found == LastBackup::Found::kUnreadable) {
        since_causes[drive] = kUnreadable + quote_text(last.cause);
        note_drive_problem("", since_causes[drive]);
    }
    return out;
}

std::string since_unknown(int16_t drive)
{
    return drive >= 0 && drive < 26 ? since_causes[drive] : "";
}

void set_catalog_drive(char letter)
{
    catalog_letter = letter;
}

CatalogBackup catalog_backup(const char* catalog, int16_t drive)
{
    CatalogBackup out;
    Program program = repository::program_named(catalog);
    if (program == Program::kNone) {
        return out;
    }
    DriveSlot* slot = drive_slot(drive);
    std::string root = slot ? host_root(*slot->drive) : "";
    char letter = static_cast<char>('A' + (drive >= 0 && drive < 26 ? drive : 2));
    // restic's snapshots hold host paths: a drive without one has none.
    LastBackup last;
    if (program == Program::kBorg || !root.empty()) {
        last = repository::last_backup(program, root, settings);
    }
    switch (last.found) {
    case LastBackup::Found::kBackup:
        out.found = CatalogBackup::Found::kBackup;
        to_ftime(last.start.tv_sec, &out.date);
        break;
    case LastBackup::Found::kNone:
        out.found = CatalogBackup::Found::kNone;
        out.what = none_held(program, letter, root);
        break;
    case LastBackup::Found::kUnreadable:
        out.found = CatalogBackup::Found::kUnreadable;
        out.what = quote_text(last.cause);
        break;
    }
    return out;
}

bool find_repository_catalog(const char* path, ffblk* rec, int16_t* result)
{
    if (repository::program_named(path) == Program::kNone) {
        return false;
    }
    *result = -1;
    CatalogBackup backup = catalog_backup(path, drive_of_letter(catalog_letter));
    if (backup.found == CatalogBackup::Found::kUnreadable) {
        note_drive_problem("", kUnreadable + backup.what);
    }
    if (backup.found != CatalogBackup::Found::kBackup) {
        return true;
    }
    uint16_t words[2];  // the record's time and date words, as ftime packs them
    memcpy(words, &backup.date, sizeof words);
    rec->ff_ftime = words[0];
    rec->ff_fdate = words[1];
    rec->ff_attrib = FA_ARCH;
    rec->ff_fsize = 0;
    strcpy(rec->ff_name, path);  // "restic:", "borg:": within the 12 characters
    *result = 0;
    return true;
}

std::unique_ptr<File> open_repository_catalog(const char* path)
{
    if (repository::program_named(path) == Program::kNone) {
        return nullptr;
    }
    CatalogBackup backup = catalog_backup(path, drive_of_letter(catalog_letter));
    if (backup.found != CatalogBackup::Found::kBackup) {
        return nullptr;
    }
    return std::make_unique<RepositoryCatalog>(backup.date);
}

}  // namespace dos::host
