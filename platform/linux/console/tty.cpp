// Raw mode and its undoing, on the terminal of standard input.
#include "platform/linux/console/tty.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace console::host {
namespace {

// Read by the signal handlers, so plain data and async-signal-safe calls.
struct termios saved_termios;          // settings before raw mode
struct termios raw_termios;            // raw mode, to take again on SIGCONT
volatile sig_atomic_t raw_active = 0;  // raw mode is set
// Bytes for the terminal at a signal, in two buffers: one is rewritten
// while a signal takes the other, complete, which farewell_now names.
char farewell[2][256];
volatile sig_atomic_t farewell_len[2] = {0, 0};
volatile sig_atomic_t farewell_now = 0;
volatile sig_atomic_t resumed = 0;  // SIGCONT came; the screen must be drawn again
volatile sig_atomic_t resized = 0;  // SIGWINCH came; the terminal has a new size

// The signals whose default action ends the process, but for SIGKILL,
// which no handler sees. The real-time signals end it too (caught below).
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                 SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                 SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                 SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// The terminal as the run found it, and the cursor below the last screen.
void give_terminal_back()
{
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    }
    int now = farewell_now;
    size_t len = static_cast<size_t>(farewell_len[now]);
    if (len > 0) {
        ssize_t ignored = write(STDOUT_FILENO, farewell[now], len);  // nothing to do on failure
        (void)ignored;
    }
}

void on_fatal_signal(int sig)
{
    int saved_errno = errno;
    give_terminal_back();
    errno = saved_errno;
    // SA_RESETHAND put the default action back: the signal, raised again,
    // ends the process once this handler returns.
    raise(sig);
}

void on_stop(int sig);

void install(int sig, void (*handler)(int), int flags)
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

// Stopped (kill -TSTP): the terminal goes back to the shell in its modes,
// then the process stops by the default action. When it goes on, raw mode
// is taken back and the screen is to be drawn again: after a SIGCONT (whose
// handler has done so already), and also when the stop never came, as in a
// process group that no shell waits for (an orphaned one), where the
// system discards it. The handler is then put in place for the next stop.
void on_stop(int sig)
{
    int saved_errno = errno;
    give_terminal_back();
    install(sig, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &raw_termios);
    }
    resumed = 1;
    install(sig, on_stop, 0);
    errno = saved_errno;
}

// Continued: raw mode again, whatever the shell did to the terminal
// meanwhile; the screen is drawn again at the next chance (session.cpp).
void on_continue(int)
{
    int saved_errno = errno;
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &raw_termios);
    }
    resumed = 1;
    errno = saved_errno;
}

// The terminal's size changed: measured and drawn again at the next chance.
void on_resize(int)
{
    resized = 1;
}

// Whether the signal's action is still the default one.
bool is_default(int sig)
{
    struct sigaction old;
    return sigaction(sig, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
           old.sa_handler == SIG_DFL;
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
    // others (a message on standard error) may. TCSAFLUSH discards the
    // input not yet read: keys typed before the run have seen no screen.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        return false;
    }
    raw_termios = raw;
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
    int next = 1 - farewell_now;
    size_t len = std::min(bytes.size(), sizeof farewell[next]);
    memcpy(farewell[next], bytes.data(), len);
    farewell_len[next] = static_cast<sig_atomic_t>(len);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the bytes before the switch
    farewell_now = next;
}

// No handler restarts the call it interrupts: a key read that SIGCONT or
// SIGWINCH interrupts returns, so that the screen is drawn again before it
// waits on.
void tty_catch_signals()
{
    for (int sig : kFatalSignals) {
        if (is_default(sig)) {
            install(sig, on_fatal_signal, SA_RESETHAND);
        }
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) {
        if (is_default(sig)) {
            install(sig, on_fatal_signal, SA_RESETHAND);
        }
    }
    if (is_default(SIGTSTP)) {
        install(SIGTSTP, on_stop, 0);
    }
    if (is_default(SIGCONT)) {
        install(SIGCONT, on_continue, 0);
    }
    if (is_default(SIGWINCH)) {
        install(SIGWINCH, on_resize, 0);
    }
}

bool tty_take_resumed()
{
    if (!resumed) {
        return false;
    }
    resumed = 0;
    return true;
}

bool tty_take_resized()
{
    if (!resized) {
        return false;
    }
    resized = 0;
    return true;
}

bool write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            // Someone made the descriptor non-blocking: wait until it
            // takes more.
            struct pollfd p = {fd, POLLOUT, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR) {
                return false;
            }
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace console::host
