// A small program of the test suite that drives the real console: each
// argument is one step, run in order.
//   clear  goto:X,Y  print:TEXT  high  norm  keys:N  echo:N  lines:N
//   size  pidfile:PATH  shutdown
// TEXT takes \r \n \a \b \\ and \xHH escapes. keys:N reads N keys with
// getch and prints each code as [code]; echo:N reads them with getche.
// Like the program, the probe ends without telling the console unless a
// shutdown step asks for it (twice, as an exit path may).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/linux/console/console_calls.h"
#include "platform/linux/console/session.h"

namespace {

std::string unescape(const char* s)
{
    std::string out;
    for (; *s != '\0'; ++s) {
        if (*s != '\\' || s[1] == '\0') {
            out += *s;
            continue;
        }
        ++s;
        switch (*s) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'x': {
            char hex[3] = {s[1], s[1] != '\0' ? s[2] : '\0', '\0'};
            out += static_cast<char>(strtol(hex, nullptr, 16));
            s += strlen(hex);
            break;
        }
        default:
            out += *s;
            break;
        }
    }
    return out;
}

bool starts(const char* arg, const char* prefix, const char** rest)
{
    size_t n = strlen(prefix);
    if (strncmp(arg, prefix, n) != 0) {
        return false;
    }
    *rest = arg + n;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* rest = nullptr;
        if (strcmp(arg, "clear") == 0) {
            console::clrscr();
        } else if (starts(arg, "goto:", &rest)) {
            int x = 0;
            int y = 0;
            sscanf(rest, "%d,%d", &x, &y);
            console::gotoxy(static_cast<int16_t>(x), static_cast<int16_t>(y));
        } else if (starts(arg, "print:", &rest)) {
            for (char c : unescape(rest)) {
                console::cprintf("%c", c);
            }
        } else if (strcmp(arg, "high") == 0) {
            console::highvideo();
        } else if (strcmp(arg, "norm") == 0) {
            console::normvideo();
        } else if (starts(arg, "keys:", &rest)) {
            for (int n = atoi(rest); n > 0; --n) {
                console::cprintf("[%d]", console::getch());
            }
        } else if (starts(arg, "echo:", &rest)) {
            for (int n = atoi(rest); n > 0; --n) {
                console::getche();
            }
        } else if (starts(arg, "lines:", &rest)) {
            for (int n = 1; n <= atoi(rest); ++n) {
                console::cprintf("line %d\r\n", n);
            }
        } else if (strcmp(arg, "size") == 0) {
            const console::shared::Screen& screen = console::shared::screen();
            console::cprintf("%dx%d", screen.cols(), screen.rows());
        } else if (strcmp(arg, "shutdown") == 0) {
            console::host::shutdown();
            console::host::shutdown();
        } else if (starts(arg, "pidfile:", &rest)) {
            FILE* f = fopen(rest, "w");
            if (f == nullptr) {
                return 2;
            }
            fprintf(f, "%d\n", static_cast<int>(getpid()));
            fclose(f);
        } else {
            fprintf(stderr, "probe: unknown step %s\n", arg);
            return 2;
        }
    }
    return 0;
}
