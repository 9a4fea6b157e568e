// Where a run ended, written by the run-end handler.
#include "seams/state_report.h"

#include <ctype.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/linux/dos_services/extras.h"
#include "platform/linux/dos_services/run.h"

namespace qortest {

static std::string cwd_line(const dos::host::Run& r, int drive)
{
    return std::string(1, static_cast<char>('A' + drive)) + ":\\" +
           dos::host::dir_text(r.drives[drive].cwd) + "\n";
}

// The handler: writes the report and returns, so the run ends as it would.
static void write_state(dos::host::RunEnd how, int)
{
    const char* target = getenv("QOR_TEST_STATE");
    if (how == dos::host::RunEnd::kEarly || !target || !*target) {
        return;
    }
    const dos::host::Run& r = dos::host::run();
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
    (void)n;  // a failed write shows in the test that reads the report
    if (!is_fd) {
        close(fd);
    }
}

void report_state_at_end()
{
    dos::host::set_run_end_handler(write_state);
}

}  // namespace qortest
