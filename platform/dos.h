// The DOS file, drive and clock services as the program calls them, with
// DOS's own records. Results follow DOS's C runtime conventions: 0 (or a
// handle, a pointer, a count) for success, -1 or a null pointer for failure.
//
// Each of the three builds implements them: the Linux program
// (platform/linux/) over host directories and FAT images, drive letters
// mapped by QOR_DRIVES; QOR.EXE (platform/win32/) over the system's drives
// and files; QOR.COM (platform/realmode/) over INT 21h.
#pragma once

#include <stdint.h>

namespace dos {

// Attribute byte of a directory entry.
constexpr uint8_t FA_RDONLY = 0x01;
constexpr uint8_t FA_HIDDEN = 0x02;
constexpr uint8_t FA_SYSTEM = 0x04;
constexpr uint8_t FA_LABEL = 0x08;
constexpr uint8_t FA_DIREC = 0x10;
constexpr uint8_t FA_ARCH = 0x20;

// One directory entry as find first / find next fill it. The layout is the
// DOS disk transfer area's, byte for byte (43 bytes), so the DOS build can
// hand the record itself to DOS. ff_reserved holds the search's whole state.
struct __attribute__((packed)) ffblk {
    char ff_reserved[21];
    uint8_t ff_attrib;
    uint16_t ff_ftime;  // packed as the first word of ftime
    uint16_t ff_fdate;  // packed as the second word of ftime
    uint32_t ff_fsize;
    char ff_name[13];  // "NAME.EXT" and a NUL
};
static_assert(sizeof(ffblk) == 43, "ffblk must keep the DTA's layout");

// A file's last-write time and date as DOS packs them: a time word, then a
// date word, each filled from bit 0.
struct ftime {
    unsigned ft_tsec : 5;  // seconds / 2
    unsigned ft_min : 6;
    unsigned ft_hour : 5;
    unsigned ft_day : 5;
    unsigned ft_month : 4;
    unsigned ft_year : 7;  // years since 1980
};
static_assert(sizeof(ftime) == 4, "ftime is two packed 16-bit words");

struct date {
    int16_t da_year;  // full year, e.g. 1993
    int8_t da_day;
    int8_t da_mon;
};

// Register blocks for intdos; only function 2Ah (get date) is served.
struct WordRegs {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
struct ByteRegs {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    WordRegs x;
    ByteRegs h;
};

// An open stream; only ever opened for reading, never read through.
struct Stream;

// Access code for open(): read only.
constexpr int16_t O_READ_ONLY = 1;

// Buffer sizes for fnsplit's parts, terminator included.
constexpr int MAXDRIVE = 3;
constexpr int MAXDIR = 66;
constexpr int MAXFILE = 9;
constexpr int MAXEXT = 5;

// Answers of a device-error hook.
constexpr int16_t HARDERR_IGNORE = 0;
constexpr int16_t HARDERR_RETRY = 1;
constexpr int16_t HARDERR_ABORT = 2;
constexpr int16_t HARDERR_FAIL = 3;

// Device-error hook: error code (2 = not ready), information word (drive
// in the low byte, flags in the high byte), and the device (bp, si).
using HardErrorHandler = int16_t (*)(int16_t errval, int16_t ax, int16_t bp, int16_t si);

int16_t getdisk();
int16_t setdisk(int16_t drive);                     // returns the number of drive letters
int16_t getcurdir(int16_t drive, char* directory);  // drive 0 = current, 1 = A
char* getcwd(char* buf, int16_t buflen);
int16_t chdir(const char* path);
int16_t findfirst(const char* pathname, ffblk* ffblk, int16_t attrib);
int16_t findnext(ffblk* ffblk);
int16_t open(const char* path, int16_t access);
Stream* fopen(const char* path, const char* mode);
int16_t getftime(int16_t handle, ftime* ftimep);
void getdate(date* datep);
int16_t intdos(REGS* inregs, REGS* outregs);
void fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
[[noreturn]] void exit(int16_t status);
void harderr(HardErrorHandler handler);
[[noreturn]] void hardretn(int16_t retn);

}  // namespace dos
