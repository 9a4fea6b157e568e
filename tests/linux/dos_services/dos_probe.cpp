// A tiny program over the DOS services, run by the tests as a child
// process where a run's real end matters: exit statuses, the lazy start
// from QOR_DRIVES, an abort, the system clock; its ends write the state
// report (seams/state_report.h).
// Each argument is one step:
//   start        harderr with no hook (the program's first call), print "started"
//   abort-hook   install a hook that answers abort
//   shutdown     install a shutdown hook that prints "shutdown"
//   cd:PATH      chdir, print its result
//   date         print getdate and the weekday of intdos 2Ah
//   exit:N       dos::exit(N)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/linux/dos_services/extras.h"
#include "seams/state_report.h"

static int16_t answer_abort(int16_t, int16_t, int16_t, int16_t)
{
    return dos::HARDERR_ABORT;
}

static void say_shutdown()
{
    ssize_t n = write(1, "shutdown\n", 9);  // stdio is not flushed by an abort
    (void)n;
}

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    qortest::report_state_at_end();
    for (int i = 1; i < argc; i++) {
        const char* step = argv[i];
        if (strcmp(step, "start") == 0) {
            dos::harderr(nullptr);
            printf("started\n");
        } else if (strcmp(step, "abort-hook") == 0) {
            dos::harderr(answer_abort);
        } else if (strcmp(step, "shutdown") == 0) {
            dos::host::set_shutdown_hook(say_shutdown);
        } else if (strncmp(step, "cd:", 3) == 0) {
            printf("cd %d\n", dos::chdir(step + 3));
        } else if (strcmp(step, "date") == 0) {
            dos::date d;
            dos::getdate(&d);
            dos::REGS in{}, out{};
            in.h.ah = 0x2A;
            dos::intdos(&in, &out);
            printf("%d-%02d-%02d %d\n", d.da_year, d.da_mon, d.da_day, out.h.al);
        } else if (strncmp(step, "exit:", 5) == 0) {
            dos::exit(static_cast<int16_t>(atoi(step + 5)));
        }
    }
    return 0;
}
