// findfirst and findnext over the system's directory searches. A search
// lives in its record: the record names a slot of the layer's table, which
// holds the system's search, the pattern and the attribute, so searches in
// different records go on independently and later directory changes play
// no part.
#include "platform/win32/find.h"

#include <string.h>

#include "platform/dos.h"
#include "platform/win32/dos_name.h"
#include "platform/win32/file_time.h"
#include "platform/win32/paths.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

constexpr int kSearches = 32;  // more than a walk's 15 depths, the file search and the catalog's

// Where a record keeps its search: the drive + 1 (0: no search), the
// slot's serial number, the slot.
constexpr int kRecordDrive = 0;
constexpr int kRecordSerial = 1;
constexpr int kRecordSlot = 5;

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

// From the entry just read on, the first that matches; false (and the
// search closed) when none is left. Throws DeviceError.
bool next_match(Search& s, WIN32_FIND_DATAW& entry, ffblk* rec)
{
    for (;;) {
        if (take_entry(s, entry, rec))
            return true;
        if (!FindNextFileW(s.handle, &entry)) {
            DWORD error = GetLastError();
            close_search(s);
            if (error != ERROR_NO_MORE_FILES)
                throw_device_error(error, s.drive);
            return false;
        }
    }
}

void note_search(ffblk* rec, int slot)
{
    rec->ff_reserved[kRecordDrive] = static_cast<char>(searches[slot].drive + 1);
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

namespace dos {

int16_t findfirst(const char* pathname, ffblk* rec, int16_t attrib)
{
    if (!rec)
        return -1;
    rec->ff_reserved[win32::kRecordDrive] = 0;  // no search until one starts
    win32::DosPath p;
    if (!pathname || !win32::split_dos_path(pathname, &p) || p.parts.empty() ||
        p.trailing_separator)
        return -1;
    win32::run().entered_unsearched = -1;  // a directory entered is searched (drives.cpp)
    return win32::with_device_errors<int16_t>(p.drive, win32::kAreaDirectory, -1, [&]() -> int16_t {
        win32::Dir dir;
        char pattern[11];
        if (!win32::resolve_dir(p, p.parts.size() - 1, &dir) ||
            !win32::typed_name11(p.drive, dir, p.parts.back(), true, pattern))
            return -1;
        WIN32_FIND_DATAW entry;
        HANDLE h = FindFirstFileW(win32::join(dir.win, L"*").c_str(), &entry);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            win32::throw_device_error(error, p.drive);
            if (error == ERROR_ACCESS_DENIED)
                win32::note_unsearched(dir.win, "cannot be searched: access denied");
            return -1;  // an empty root: nothing to find
        }
        int slot = win32::take_slot();
        win32::Search& s = win32::searches[slot];
        s.handle = h;
        s.serial = ++win32::last_serial;
        s.drive = p.drive;
        memcpy(s.pattern, pattern, sizeof pattern);
        s.attrib = static_cast<uint8_t>(attrib);
        if (!win32::next_match(s, entry, rec))
            return -1;
        win32::note_search(rec, slot);
        return 0;
    });
}

// Continues the search held in the record; a record whose search has
// ended, or gave way to a later one, finds nothing more.
int16_t findnext(ffblk* rec)
{
    if (!rec || rec->ff_reserved[win32::kRecordDrive] == 0)
        return -1;
    int slot = static_cast<uint8_t>(rec->ff_reserved[win32::kRecordSlot]);
    uint32_t serial;
    memcpy(&serial, rec->ff_reserved + win32::kRecordSerial, sizeof serial);
    if (slot >= win32::kSearches || win32::searches[slot].serial != serial ||
        win32::searches[slot].handle == INVALID_HANDLE_VALUE)
        return -1;
    win32::Search& s = win32::searches[slot];
    return win32::with_device_errors<int16_t>(s.drive, win32::kAreaDirectory, -1, [&]() -> int16_t {
        if (s.handle == INVALID_HANDLE_VALUE)
            return -1;  // a retry after the error closed the search
        WIN32_FIND_DATAW entry;
        if (!FindNextFileW(s.handle, &entry)) {
            DWORD error = GetLastError();
            win32::close_search(s);
            if (error != ERROR_NO_MORE_FILES)
                win32::throw_device_error(error, s.drive);
            return -1;
        }
        return win32::next_match(s, entry, rec) ? 0 : -1;
    });
}

}  // namespace dos

namespace dos::win32 {

void close_all_searches()
{
    for (Search& s : searches)
        close_search(s);
}

}  // namespace dos::win32
