// Why a drive or a directory could not be used, in the host's terms. The
// screens say only that a drive is not valid, or list fewer files; the
// drives note the reason here where the failure arises, with the host
// path, and the services print each distinct reason once on standard
// error after the terminal has been given back.
#pragma once

#include <stddef.h>

#include <set>
#include <string>
#include <vector>

namespace dos::host {

// A reason as it is printed: the host path, then what went wrong there.
struct Reason {
    std::string where;  // empty for a reason about a whole drive, which names it
    std::string why;
    bool unsearched;  // something the walk could not look at: a list may be wrong
};

// A drive's medium cannot be used: a mapped path that is missing or no
// directory, an image that cannot be opened or holds no FAT volume.
void note_drive_problem(const std::string& where, const std::string& why);

// The same with the system's words for errno err ("Permission denied").
void note_drive_errno(const std::string& where, int err);

// Something the walk could not look at: a directory whose entries could
// not be read or that could not be entered (its files, and those below
// it, are missing from any list), or an entry whose stored attribute
// could not be read (the list may be wrong about it).
void note_unsearched(const std::string& where, const std::string& why);

// What a damaged FAT image made a search pass over: a directory that
// cannot be searched or entered, an entry that is not shown. As
// note_unsearched, and counted (passed_over_count), so that a walk that
// met one ends with the status of a walk that passed something over.
void note_passed_over(const std::string& where, const std::string& why);

// How many times note_passed_over was called since the last
// clear_reasons.
size_t passed_over_count();

// The same, `what` went wrong ("cannot be read") for errno err, in the
// system's words, and what was done about it, if anything: "cannot be
// read: Permission denied", "...: Permission denied; listed as changed".
void note_unsearched_errno(const std::string& where, int err,
                           const std::string& what = "cannot be read",
                           const std::string& then = "");

// A directory of the drive `letter` that the DOS view cannot show: deeper
// than a walk searches, or with a DOS path longer than DOS allows. They
// are counted, not named one by one (a system's root has thousands): one
// reason for each drive says how many, and that --list names their
// changed files, since its view has no such limits.
void note_past_dos_limits(char letter);

// A mount point below a drive's root at the host path `where` (another
// file system, or another mount of the drive's own), which the drive does
// not show: nothing below it is listed. The first few are named one by
// one; one more reason counts the rest.
void note_mount_point(const std::string& where);

// The mount points noted since the last take_reasons or clear_reasons.
std::set<std::string> mount_points();

// An image whose FAT volume could not be mounted: `code` is the device
// error that mounting met (2 the image cannot be opened, 7 no FAT volume
// or no such partition, 8 the image ends too soon, 11 a read fault);
// `partition` is the one the drive map asked for, 0 for the first.
void note_image_problem(const std::string& image, unsigned partition, int code);

// Whether a directory went unsearched since the last clear_reasons.
bool any_unsearched();

// The reasons noted since the last clear_reasons, each once, in the order
// they were first noted; clears them.
std::vector<Reason> take_reasons();

void clear_reasons();

}  // namespace dos::host
