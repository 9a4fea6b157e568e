// Raw mode and its undoing, on the terminal of standard input.
#include "platform/host/console/tty.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace console::host {
namespace {

// Read by the signal handler, so plain data and async-signal-safe calls.
struct termios saved_termios;            // settings before raw mode
volatile sig_atomic_t raw_active = 0;    // raw mode is set
char farewell[256];                      // bytes for the terminal at a signal
volatile sig_atomic_t farewell_len = 0;  // 0 while farewell is rewritten

// The signals that end a run by default and that a run can meet: SIGPIPE
// when a transcript's reader goes away (qor ... | head) with the keyboard
// still raw.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGABRT, SIGPIPE};

void on_fatal_signal(int sig)
{
    int saved_errno = errno;
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    }
    size_t len = static_cast<size_t>(farewell_len);
    if (len > 0) {
        ssize_t ignored = write(STDOUT_FILENO, farewell, len);  // dying: nothing to do on failure
        (void)ignored;
    }
    errno = saved_errno;
    // SA_RESETHAND put the default action back: the signal, raised again,
    // ends the process once this handler returns.
    raise(sig);
}

}  // namespace

bool tty_size(int16_t* cols, int16_t* rows)
{
    struct winsize ws;
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 ||
        ws.ws_row == 0) {
        return false;
    }
    *cols = static_cast<int16_t>(std::min<int>(ws.ws_col, 999));
    *rows = static_cast<int16_t>(std::min<int>(ws.ws_row, 999));
    return true;
}

bool tty_raw_begin()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_termios) != 0) {
        return false;
    }
    struct termios raw = saved_termios;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Output processing stays: the console writes no lone newlines but
    // others (a message on standard error) may.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        return false;
    }
    raw_active = 1;
    return true;
}

void tty_raw_end()
{
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);  // nothing more to do if it fails
        raw_active = 0;
    }
}

void tty_set_farewell(const std::string& bytes)
{
    farewell_len = 0;
    size_t len = std::min(bytes.size(), sizeof farewell);
    memcpy(farewell, bytes.data(), len);
    farewell_len = static_cast<sig_atomic_t>(len);
}

// A signal that the run was started with ignored (nohup) stays ignored.
void tty_catch_signals()
{
    for (int sig : kFatalSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

void write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the reader is gone; the console has nowhere else to write
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace console::host
