// T_DOS.EXE: the DOS services of the Windows build, called directly and
// shown one line each, for tests/win32 to compare under Wine.
//   T_DOS services   searches, drives, directories and files on drive D
//   T_DOS hook N     a device error on drive E (not ready) with the hook
//                    answering N (0 ignore, 1 retry, 2 abort, 3 fail, 4 a
//                    hardretn)
#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "platform/dos.h"

namespace {

// Lists a search's names on one line: "label: NAME(attr) NAME(attr) ...".
void list(const char* label, const char* pattern, int16_t attrib)
{
    dos::ffblk f;
    console::cprintf("%s:", label);
    for (int16_t done = dos::findfirst(pattern, &f, attrib); done == 0; done = dos::findnext(&f))
        console::cprintf(" %s(%02x)", f.ff_name, f.ff_attrib);
    console::cprintf("\r\n");
}

void services()
{
    int16_t start = dos::getdisk();
    int16_t count = dos::setdisk(3);
    console::cprintf("count=%d now=%c\r\n", count, 'A' + dos::getdisk());
    dos::setdisk(-1);
    dos::setdisk(16);  // Q, which the system has not
    console::cprintf("after bad drives=%c\r\n", 'A' + dos::getdisk());
    (void)start;

    dos::chdir("\\");
    list("plain", "*.*", 0);
    list("dirs", "*.*", dos::FA_DIREC);
    list("hidden", "D:\\*.*", dos::FA_HIDDEN | dos::FA_SYSTEM);
    list("bare", "*", 0);
    list("dir", "D:\\DIR\\*.TXT", 0);
    list("none", "*.XYZ", 0);
    list("wild dir", "D:\\D*\\*.TXT", 0);

    // Two searches at once, each in its own record, and a directory change
    // in between that the running searches ignore.
    dos::ffblk a, b;
    int16_t done_a = dos::findfirst("*.*", &a, dos::FA_DIREC);
    int16_t done_b = dos::findfirst("DIR\\*.TXT", &b, 0);
    int16_t cd = dos::chdir("DIR");
    console::cprintf("cd=%d\r\n", cd);
    while (done_a == 0 || done_b == 0) {
        if (done_a == 0) {
            console::cprintf("a:%s ", a.ff_name);
            done_a = dos::findnext(&a);
        }
        if (done_b == 0) {
            console::cprintf("b:%s", b.ff_name);
            done_b = dos::findnext(&b);
        }
        console::cprintf("\r\n");
    }

    char dir[80] = "unchanged";
    char cwd[80] = "unchanged";
    int16_t r = dos::getcurdir(0, dir);
    char* p = dos::getcwd(cwd, sizeof cwd);
    console::cprintf("curdir %d [%s] cwd %s [%s]\r\n", r, dir, p ? "ok" : "null", cwd);
    char small[6] = "small";  // D:\DIR and its terminator take 7
    p = dos::getcwd(small, sizeof small);
    console::cprintf("small %s [%s]\r\n", p ? "ok" : "null", small);
    int16_t up = dos::chdir("..");
    int16_t above = dos::chdir("..");
    int16_t missing = dos::chdir("NOPE");
    int16_t file = dos::chdir("ROOT.TXT");
    dos::getcurdir(0, dir);
    console::cprintf("up=%d above=%d missing=%d file=%d [%s]\r\n", up, above, missing, file, dir);
    int16_t cut = dos::chdir("LEVEL0012345");  // DOS cuts a name to 8 characters
    dos::getcurdir(0, dir);
    console::cprintf("cut=%d [%s]\r\n", cut, dir);
    dos::chdir("\\");

    int16_t h = dos::open("ROOT.TXT", dos::O_READ_ONLY);
    int16_t hd = dos::open("DIR", dos::O_READ_ONLY);
    int16_t hw = dos::open("ROOT.TXT", 2);
    dos::Stream* s = dos::fopen("D:\\DIR\\A.TXT", "r");
    dos::Stream* sw = dos::fopen("D:\\DIR\\A.TXT", "w");
    console::cprintf("open=%s dir=%d write=%d fopen=%s fopen w=%s\r\n", h >= 5 ? "ok" : "failed",
                     hd, hw, s ? "ok" : "null", sw ? "ok" : "null");
    dos::ftime t;
    int16_t ft = dos::getftime(h, &t);
    console::cprintf("getftime=%d %u/%u/%u %02u:%02u\r\n", ft, static_cast<unsigned>(t.ft_month),
                     static_cast<unsigned>(t.ft_day), static_cast<unsigned>(t.ft_year + 1980),
                     static_cast<unsigned>(t.ft_hour), static_cast<unsigned>(t.ft_min));
}

int16_t answer;  // what the hook answers
int calls;       // times it ran
int16_t last_errval, last_ax;

int16_t hook(int16_t errval, int16_t ax, int16_t, int16_t)
{
    calls++;
    last_errval = errval;
    last_ax = ax;
    if (answer == 4)
        dos::hardretn(-1);
    return answer;
}

void device_error(int16_t with)
{
    answer = with;
    dos::harderr(hook);
    console::cprintf("before\r\n");
    int16_t r = dos::chdir("E:\\");
    dos::ffblk f;
    int16_t found = dos::findfirst("E:\\*.*", &f, 0);
    console::cprintf("chdir=%d findfirst=%d calls=%d code=%d drive=%d flags=%02x\r\n", r, found,
                     calls, last_errval, last_ax & 0xFF, (last_ax >> 8) & 0xFF);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && strcmp(argv[1], "services") == 0)
        services();
    else if (argc >= 3 && strcmp(argv[1], "hook") == 0)
        device_error(static_cast<int16_t>(atoi(argv[2])));
    else
        console::cprintf("usage: T_DOS services | T_DOS hook N\r\n");
    dos::exit(0);
}
