// T_DOS.COM: exercises the DOS services of the DOS build on drive D, a FAT
// image that the DOSBox test makes (see services in platform_test.cpp).
// Two pages: the first waits for a key (SNAP /R dumps it), the second is
// the final screen.
#include <stdint.h>
#include <string.h>

#include "platform/console.h"
#include "platform/dos.h"

namespace {

// Lists a search's names on one line: "label: NAME(attr) NAME(attr) ...".
void list(const char* label, const char* pattern, int16_t attrib)
{
    dos::ffblk f;
    console::cprintf("%s:", label);
    // A result of 0 means f holds a match, so a failed findfirst skips the loop and the line shows
    // the label alone. The same record goes back to findnext to continue the search.
    for (int16_t done = dos::findfirst(pattern, &f, attrib); done == 0; done = dos::findnext(&f))
        console::cprintf(" %s(%u)", f.ff_name, f.ff_attrib);
    console::cprintf("\r\n");
}

// Brackets around each part keep an empty one visible in the dump.
void split(const char* path)
{
    char drive[dos::MAXDRIVE], dir[dos::MAXDIR], name[dos::MAXFILE], ext[dos::MAXEXT];
    dos::fnsplit(path, drive, dir, name, ext);
    console::cprintf("split %s [%s][%s][%s][%s]\r\n", path, drive, dir, name, ext);
}

}  // namespace

// The steps share DOS's current drive and directory, so moving one changes what later relative
// paths refer to.
int main()
{
    console::clrscr();
    int16_t start = dos::getdisk();
    // Drives count from 0 here, so 3 is D and 'A' + 3 prints its letter.
    int16_t count = dos::setdisk(3);
    console::cprintf("start=%c count=%d now=%c\r\n", 'A' + start, count, 'A' + dos::getdisk());
    // Each getdisk runs right after its setdisk to show whether the bad number moved the drive.
    // 258 is 0x102: cut to a byte it would be 2, drive C.
    int16_t c1 = dos::setdisk(-16), d1 = dos::getdisk();
    int16_t c2 = dos::setdisk(258), d2 = dos::getdisk();
    int16_t c3 = dos::setdisk(20), d3 = dos::getdisk();
    console::cprintf("bad drives: %d %c %d %c %d %c\r\n", c1, 'A' + d1, c2, 'A' + d2, c3, 'A' + d3);

    list("root", "*.*", 0);
    list("dirs", "*.*", dos::FA_DIREC);
    list("hidden", "D:\\*.*", dos::FA_HIDDEN | dos::FA_SYSTEM);
    list("bare", "*", 0);
    list("none", "*.XYZ", 0);

    // Two searches at once, each in its own record, and a directory change
    // in between that the running searches ignore.
    dos::ffblk a, b;
    console::cprintf("interleaved:");
    int16_t done_a = dos::findfirst("*.*", &a, dos::FA_DIREC);
    int16_t done_b = dos::findfirst("DOCS\\*.TXT", &b, 0);
    int16_t cd = dos::chdir("DOCS");
    // Taking turns puts a findnext of one search between those of the other; the longer list then
    // finishes alone.
    while (done_a == 0 || done_b == 0) {
        if (done_a == 0) {
            console::cprintf(" a:%s", a.ff_name);
            done_a = dos::findnext(&a);
        }
        if (done_b == 0) {
            console::cprintf(" b:%s", b.ff_name);
            done_b = dos::findnext(&b);
        }
    }
    console::cprintf(" cd=%d\r\n", cd);

    // The preset text shows whether a call wrote to the buffer.
    char dir[80] = "unchanged";
    int16_t r = dos::getcurdir(0, dir);
    console::cprintf("curdir %d [%s]", r, dir);
    char cwd[80] = "unchanged";
    char* p = dos::getcwd(cwd, sizeof cwd);
    console::cprintf(" cwd %s [%s]", p == cwd ? "ok" : "null", cwd);
    // With DOCS current, "D:\DOCS" needs 8 bytes including the terminator, one more than this
    // buffer has.
    char small[7] = "small";
    p = dos::getcwd(small, sizeof small);
    console::cprintf(" short %s [%s]\r\n", p ? "ok" : "null", small);
    r = dos::chdir("SUB");
    int16_t r2 = dos::chdir("NOPE");
    // With C current, getcurdir must look up another drive. It counts from 1, with 0 for the
    // current drive, so D is 4 there but 3 for setdisk.
    dos::setdisk(2);
    int16_t r3 = dos::getcurdir(4, dir);
    console::cprintf("chdir %d %d; on C, D's dir %d [%s]", r, r2, r3, dir);
    r = dos::chdir("D:\\");
    r2 = dos::getcurdir(4, dir);
    console::cprintf("; chdir D:\\ %d, D's dir [%s], drive %c\r\n", r, dir, 'A' + dos::getdisk());
    dos::setdisk(3);

    console::gotoxy(1, 24);
    console::cprintf("page 1");
    console::getch();

    console::clrscr();
    int16_t h = dos::open("D:\\CAT.LOG", dos::O_READ_ONLY);
    dos::ftime t;
    r = dos::getftime(h, &t);
    // Handles 0 to 4 are DOS's standard devices, so a newly opened file normally gets 5 or more.
    // Seconds are stored halved: 29 prints as 58.
    console::cprintf("open %s getftime %d %u/%u/%u %u:%u:%u\r\n", h >= 5 ? "ok" : "bad", r,
                     t.ft_month, t.ft_day, t.ft_year + 1980, t.ft_hour, t.ft_min, t.ft_tsec * 2);
    // The bare name relies on D being current again and on the earlier change to its root.
    dos::Stream* s1 = dos::fopen("CAT.LOG", "r");
    dos::Stream* s2 = dos::fopen("NOPE.LOG", "r");
    dos::Stream* s3 = dos::fopen("CAT.LOG", "w");
    console::cprintf("open missing %d, getftime bad %d, fopen %s %s %s\r\n",
                     dos::open("NOPE.LOG", dos::O_READ_ONLY), dos::getftime(99, &t),
                     s1 ? "ok" : "null", s2 ? "ok" : "null", s3 ? "ok" : "null");

    dos::date today;
    dos::getdate(&today);
    dos::REGS in, out;
    // Function 2Ah takes no input but AH, so the other registers can stay unset.
    in.h.ah = 0x2a;
    dos::intdos(&in, &out);
    console::cprintf("date %d-%d-%d intdos %u-%u-%u weekday %u\r\n", today.da_year, today.da_mon,
                     today.da_day, out.x.cx, out.h.dh, out.h.dl, out.h.al);

    split("C:\\PCBACKUP\\PCBACKUP.LOG");
    split("D:CAT.LOG");
    split("\\CAT.LOG");
    split("SUB\\CAT.LOG");
    split("NAME");
    // The dot here belongs to the directory, not to an extension.
    split("A:\\DIR.X\\FILE");
    // Name and extension, 12 and 9 characters, both exceed DOS's 8 and 3.
    split("LONGFILENAME.EXTENSION");
    split("D:\\BACKUP\\*.LOG");
    split("");
    dos::exit(0);
}
