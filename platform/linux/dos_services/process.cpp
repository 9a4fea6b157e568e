// The ends of a run.

#include "platform/linux/dos_services/process.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/dos.h"
#include "platform/linux/console/console_calls.h"
#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/dos_services/walk_errors.h"
#include "platform/linux/report/quote.h"
#include "platform/linux/report/reasons.h"
#include "platform/shared/platform_calls.h"

namespace dos::host {

// The console's flush and terminal restore, unless another is installed.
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

static void (*run_end_handler)(RunEnd, int) = nullptr;  // set_run_end_handler's

void set_run_end_handler(void (*handler)(RunEnd how, int status))
{
    run_end_handler = handler;
}

// The last step of every end that the services make: the installed
// handler, then the process's end.
[[noreturn]] static void end_process(RunEnd how, int status)
{
    if (run_end_handler) {
        run_end_handler(how, status);
    }
    if (how == RunEnd::kAbort) {
        _exit(status);  // no exit steps: the reasons are not told either
    }
    ::exit(status);
}

void print_reasons()
{
    for (const Reason& reason : take_reasons()) {
        if (reason.where.empty()) {
            fprintf(stderr, "qor: %s\n", reason.why.c_str());
            continue;
        }
        fprintf(stderr, "qor: %s: %s\n", quote_name(reason.where).c_str(), reason.why.c_str());
    }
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

}  // namespace dos::host

// No exit steps: files are left to the system, only the console is given
// back.
void dos::shared::abort_run()
{
    host::shut_down_console();
    host::end_process(host::RunEnd::kAbort, kAbortStatus);
}

namespace dos::host {

void end_run_early(int status)
{
    shut_down_console();
    end_process(RunEnd::kEarly, status);
}

}  // namespace dos::host

namespace dos {

void exit(int16_t status)
{
    host::run();
    shared::close_all_files();
    host::shut_down_console();
    host::end_process(host::RunEnd::kExit, host::status_at_exit(status));
}

}  // namespace dos
