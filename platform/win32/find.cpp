// The system's directory searches as the DOS services' searches. A search
// lives in its record: the record names a slot of the layer's table, which
// holds the system's search, the pattern and the attribute, so searches in
// different records go on independently and later directory changes play
// no part.
#include "platform/win32/find.h"

#include <string.h>

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/shared/drive.h"
#include "platform/win32/dos_name.h"
#include "platform/win32/file_time.h"
#include "platform/win32/paths.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

constexpr int kSearches = 32;  // more than a walk's 15 depths, the file search and the catalog's

// Where a record keeps its search, in the drive's own bytes: the slot's
// serial number, the slot.
constexpr int kRecordSerial = shared::kSearchPrivate;
constexpr int kRecordSlot = shared::kSearchPrivate + 4;

struct Search {
    HANDLE handle = INVALID_HANDLE_VALUE;  // the system's search; invalid: the slot is free
    uint32_t serial = 0;                   // tells a record's search from a later one here
    int16_t drive = 0;
    char pattern[11] = {};
    uint8_t attrib = 0;
};

Search searches[kSearches];
uint32_t last_serial = 0;

void close_search(Search& s)
{
    if (s.handle != INVALID_HANDLE_VALUE)
        FindClose(s.handle);
    s.handle = INVALID_HANDLE_VALUE;
}

// A free slot; when every slot holds a search that was never finished,
// the oldest gives way.
int take_slot()
{
    int oldest = 0;
    for (int i = 0; i < kSearches; i++) {
        if (searches[i].handle == INVALID_HANDLE_VALUE)
            return i;
        if (searches[i].serial < searches[oldest].serial)
            oldest = i;
    }
    close_search(searches[oldest]);
    return oldest;
}

// Fills rec with the entry when it matches the search: a DOS name that
// the pattern takes, and DOS's rule that hidden, system and directory
// entries come only when the search asks for them.
bool take_entry(const Search& s, const WIN32_FIND_DATAW& entry, ffblk* rec)
{
    char name[13];
    char name11[11];
    if (!dos_name_of_entry(entry, name) || !parse_name11(name, false, name11) ||
        !name11_matches(s.pattern, name11))
        return false;
    uint8_t attrib = dos_attrib(entry.dwFileAttributes);
    if ((~s.attrib & attrib & (FA_HIDDEN | FA_SYSTEM | FA_DIREC)) != 0)
        return false;
    rec->ff_attrib = attrib;
    uint16_t time_word, date_word;
    dos_time_of(entry.ftLastWriteTime, &time_word, &date_word);
    rec->ff_ftime = time_word;
    rec->ff_fdate = date_word;
    rec->ff_fsize = entry.nFileSizeHigh ? 0xFFFFFFFFu : entry.nFileSizeLow;
    memcpy(rec->ff_name, name, sizeof name);
    return true;
}

// The search's next entry; false (and the search closed) at its end.
// Throws DeviceError.
bool read_next(Search& s, WIN32_FIND_DATAW& entry)
{
    if (FindNextFileW(s.handle, &entry))
        return true;
    DWORD error = GetLastError();
    close_search(s);
    if (error != ERROR_NO_MORE_FILES)
        throw_device_error(error, s.drive);
    return false;
}

// From the entry just read on, the first that matches; false (and the
// search closed) when none is left. Throws DeviceError.
bool next_match(Search& s, WIN32_FIND_DATAW& entry, ffblk* rec)
{
    for (;;) {
        if (take_entry(s, entry, rec))
            return true;
        if (!read_next(s, entry))
            return false;
    }
}

void note_search(ffblk* rec, int slot)
{
    memcpy(rec->ff_reserved + kRecordSerial, &searches[slot].serial, sizeof(uint32_t));
    rec->ff_reserved[kRecordSlot] = static_cast<char>(slot);
}

}  // namespace

// DOS's attribute byte of an entry: read-only, hidden, system, directory
// and archive as the system keeps them. A junction or a directory link
// also gets bit 6, which DOS never sets on a disk's entries: it is still
// found as a directory, but the walk, which enters only entries of exactly
// 10h, never follows it into a loop or into another part of the disk.
uint8_t dos_attrib(DWORD attributes)
{
    auto a =
        static_cast<uint8_t>(attributes & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        a |= 0x40;
    return a;
}

}  // namespace dos::win32

namespace dos::win32 {

bool find_first_entry(int16_t drive, const std::wstring& dir, ffblk* rec)
{
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW(join(dir, L"*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        throw_device_error(error, drive);
        if (error == ERROR_ACCESS_DENIED)
            note_unsearched(dir, "cannot be searched: access denied");
        return false;  // an empty root: nothing to find
    }
    int slot = take_slot();
    Search& s = searches[slot];
    s.handle = h;
    s.serial = ++last_serial;
    s.drive = drive;
    memcpy(s.pattern, rec->ff_reserved + shared::kSearchTemplate, sizeof s.pattern);
    s.attrib = static_cast<uint8_t>(rec->ff_reserved[shared::kSearchAttrib]);
    if (!next_match(s, entry, rec))
        return false;
    note_search(rec, slot);
    return true;
}

// A record whose search has ended, or gave way to a later one, finds
// nothing more.
bool find_next_entry(ffblk* rec)
{
    int slot = static_cast<uint8_t>(rec->ff_reserved[kRecordSlot]);
    uint32_t serial;
    memcpy(&serial, rec->ff_reserved + kRecordSerial, sizeof serial);
    if (slot >= kSearches || searches[slot].serial != serial ||
        searches[slot].handle == INVALID_HANDLE_VALUE)
        return false;
    Search& s = searches[slot];
    WIN32_FIND_DATAW entry;
    return read_next(s, entry) && next_match(s, entry, rec);
}

void close_all_searches()
{
    for (Search& s : searches)
        close_search(s);
}

}  // namespace dos::win32
