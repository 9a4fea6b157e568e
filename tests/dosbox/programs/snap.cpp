// SNAP.COM: writes the text screen to a file, for the DOSBox tests.
//   SNAP FILE   writes the screen as it is now to FILE and ends.
//   SNAP /R     stays resident and writes the screen to C:\SCR01.TXT,
//               C:\SCR02.TXT, ... each time a program asks DOS for a key
//               without echo (INT 21h function 07h), that is at every key
//               wait of QOR, before the key is read.
// A dump holds the 25 rows of 80 characters, a line
// "CURSOR x y ICA hh DS hhhh ES hhhh SS hhhh" (the cursor, 1-based, the
// BIOS's inter-application byte at 0040:00F0, and the segment registers of
// the program that asked for the key, SNAP's own for SNAP FILE; in hex),
// then the 25 rows of attributes, two hex digits a cell.
#include <stdint.h>
#include <string.h>

#include "platform/realmode/realmode.h"
#include "tests/dosbox/programs/dosfile.h"
#include "tests/dosbox/programs/resident.h"

extern "C" void snap_hook();
extern "C" uint16_t snap_old_vector[2];       // offset, segment of the INT 21h we chain to
extern "C" uint16_t snap_caller_segments[3];  // DS, ES, SS of the key's caller

namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;

int dumps;  // dumps written by the resident hook

char hex_digit(int v)
{
    return "0123456789ABCDEF"[v & 15];
}

void dump_screen(const char* path)
{
    int16_t file = testprog::create_file(path);
    if (file < 0)
        return;
    uint16_t page_start = dos::real::peek16(0x40, 0x4e);
    char line[2 * kCols + 2];
    for (int pass = 0; pass < 2; pass++) {
        for (int y = 0; y < kRows; y++) {
            int n = 0;
            for (int x = 0; x < kCols; x++) {
                uint16_t cell = dos::real::peek16(0xb800, page_start + (y * kCols + x) * 2);
                if (pass == 0) {
                    char c = static_cast<char>(cell & 0xff);
                    line[n++] = c == 0 ? ' ' : c;
                } else {
                    line[n++] = hex_digit(cell >> 12);
                    line[n++] = hex_digit(cell >> 8);
                }
            }
            line[n++] = '\r';
            line[n++] = '\n';
            testprog::write_file(file, line, n);
        }
        if (pass == 0) {
            dos::real::Regs r{};
            r.ax = 0x0300;
            dos::real::int10(r);
            char cursor[] = "CURSOR xx yy ICA hh DS hhhh ES hhhh SS hhhh\r\n";
            uint8_t ica = dos::real::peek8(0x40, 0xf0);
            cursor[17] = hex_digit(ica >> 4);
            cursor[18] = hex_digit(ica);
            for (int i = 0; i < 3; i++) {
                for (int d = 0; d < 4; d++)
                    cursor[23 + i * 8 + d] = hex_digit(snap_caller_segments[i] >> (12 - 4 * d));
            }
            int x = (r.dx & 0xff) + 1, y = (r.dx >> 8) + 1;
            cursor[7] = static_cast<char>('0' + x / 10);
            cursor[8] = static_cast<char>('0' + x % 10);
            cursor[10] = static_cast<char>('0' + y / 10);
            cursor[11] = static_cast<char>('0' + y % 10);
            testprog::write_text(file, cursor);
        }
    }
    testprog::close_file(file);
}

}  // namespace

// Called by snap_hook on its own stack before a key read goes on to DOS.
extern "C" void snap_key_wait()
{
    char path[] = "C:\\SCR00.TXT";
    dumps++;
    path[6] = static_cast<char>('0' + dumps / 10 % 10);
    path[7] = static_cast<char>('0' + dumps % 10);
    dump_screen(path);
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    if (strcmp(argv[1], "/R") != 0 && strcmp(argv[1], "/r") != 0) {
        uint16_t own = dos::real::own_segment();
        snap_caller_segments[0] = snap_caller_segments[1] = snap_caller_segments[2] = own;
        dump_screen(argv[1]);
        return 0;
    }
    testprog::hook_int21_and_stay_resident(&snap_hook, snap_old_vector);
    return 1;
}
