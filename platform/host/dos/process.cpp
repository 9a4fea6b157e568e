// The ends of a run, and the test hook that reports where a run ended.

#include "platform/host/dos/process.h"

#include <ctype.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "platform/host/console/host.h"
#include "platform/host/dos/host.h"
#include "platform/host/dos/quote.h"
#include "platform/host/dos/run.h"
#include "platform/host/dos/testing.h"
#include "platform/host/drive/reasons.h"

namespace dos::host {

// The console's flush and terminal restore, unless a test installs another.
static void (*shutdown_hook)() = console::host::shutdown;

void set_shutdown_hook(void (*hook)())
{
    shutdown_hook = hook;
}

static bool console_shut_down = false;  // this run has given the console back

static void shut_down_console()
{
    console_shut_down = true;
    if (shutdown_hook) {
        shutdown_hook();
    }
}

static std::string cwd_line(const Run& r, int drive)
{
    std::string line = std::string(1, static_cast<char>('A' + drive)) + ":\\" +
                       dir_text(r.drives[drive].cwd) + "\n";
    return line;
}

// QOR_TEST_STATE (host.h): where the run ended, for end-to-end tests.
static void write_test_state(const Run& r)
{
    const char* target = getenv("QOR_TEST_STATE");
    if (!target || !*target) {
        return;
    }
    std::string text = cwd_line(r, r.current);
    for (int d = 0; d < 26; d++) {
        if (r.drives[d].drive) {
            text += cwd_line(r, d);
        }
    }
    bool is_fd = true;
    for (const char* p = target; *p; p++) {
        is_fd = is_fd && isdigit(static_cast<unsigned char>(*p));
    }
    int fd = is_fd ? atoi(target)
                   : ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t n = write(fd, text.data(), text.size());
    (void)n;  // a test hook: a failed write shows in the test, not here
    if (!is_fd) {
        close(fd);
    }
}

void print_reasons()
{
    for (const Reason& reason : take_reasons()) {
        fprintf(stderr, "qor: %s: %s\n", quote_name(reason.where).c_str(), reason.why.c_str());
    }
}

bool some_directory_unsearched()
{
    return any_unsearched();
}

// Every end of a run through exit() passes here, whoever calls it (the
// services, the console at the end of input, the host's own options): the
// console first, so that the reasons come below the last screen.
static void at_exit()
{
    if (!console_shut_down) {
        shut_down_console();
    }
    print_reasons();
}

void print_reasons_at_exit()
{
    static bool registered = false;
    if (!registered) {
        registered = atexit(at_exit) == 0;
    }
}

void abort_run()
{
    Run& r = run();
    shut_down_console();
    write_test_state(r);
    if (r.test_mode) {
        throw testing::Exited{kAbortStatus};
    }
    _exit(kAbortStatus);  // no exit steps: the reasons are not told either
}

void end_run_early(int status)
{
    shut_down_console();
    if (run().test_mode) {
        throw testing::Exited{status};
    }
    ::exit(status);
}

}  // namespace dos::host

namespace dos {

void exit(int16_t status)
{
    host::Run& r = host::run();
    host::close_all_files();
    host::shut_down_console();
    host::write_test_state(r);
    if (r.test_mode) {
        throw testing::Exited{status};
    }
    ::exit(status);
}

}  // namespace dos
