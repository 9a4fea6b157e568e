// The console's run: started at first use on the real standard input and
// output (or detached, on a model that shows nowhere), ended by shutdown().
#include "platform/linux/console/session.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "platform/linux/console/console_calls.h"
#include "platform/linux/console/keys.h"
#include "platform/linux/console/terminal_mirror.h"
#include "platform/linux/console/tty.h"
#include "platform/shared/prompts.h"
#include "platform/shared/transcript.h"

namespace console::host {

using shared::Screen;
using shared::Transcript;

namespace {

constexpr uint8_t kNormalAttr = 7;          // light grey on black, as DOS starts
constexpr int kEscWaitMs = 100;             // a sequence's bytes come closer than this
constexpr size_t kTranscriptChunk = 65536;  // a transcript goes out at least this often
constexpr uint8_t kQuitKey = 0x1C;          // Ctrl-\ ends the run on a terminal
constexpr int kQuitStatus = 130;            // as a run ended by the keyboard's interrupt
constexpr int kQuitPollMs = 50;             // how often a busy run looks for Ctrl-\ (ms)
constexpr int kOutputFailedStatus = 5;      // standard output takes no more

enum class Mode { kUnstarted, kLive, kDetached, kEnded };

struct Session {
    Mode mode = Mode::kUnstarted;
    std::optional<Screen> screen;
    std::unique_ptr<TerminalMirror> mirror;  // standard output is a terminal
    std::unique_ptr<Transcript> transcript;  // it is not
    bool keys_from_tty = false;              // standard input is a terminal in raw mode
    std::string input;                       // bytes read, not yet keys
    bool input_ended = false;                // standard input reached its end
    int pending_code = -1;                   // scan code of an extended key, -1: none
    KeySource detached_keys = nullptr;       // where a detached console's keys come from
    int prompts = 0;                         // echoed key reads: failed drive checks
    int last_echoed = -1;                    // the key the last of them read
    int64_t next_quit_poll_ms = 0;           // when a busy run next looks for Ctrl-\ .
    bool in_at_exit = false;                 // shutting down from the exit handler
};

Session session;

void at_exit()
{
    session.in_at_exit = true;
    shutdown();
}

int64_t monotonic_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Ends the run from the console: exit() where that is allowed, so that
// the rest of the run's end (the services' messages) still comes; _exit
// when the exit handlers are already running.
[[noreturn]] void end_run(int status)
{
    if (session.in_at_exit) {
        _exit(status);
    }
    exit(status);
}

// Standard output takes no more: a full disk, a terminal that has gone.
// The run cannot show or save its screens, so it ends at once, with the
// terminal's settings back and the reason on standard error.
[[noreturn]] void output_failed(int err)
{
    session.mode = Mode::kEnded;
    tty_set_farewell("");
    tty_raw_end();
    fprintf(stderr, "%s: cannot write to standard output: %s\n", program_invocation_short_name,
            strerror(err));
    end_run(kOutputFailedStatus);
}

void write_out(const std::string& bytes)
{
    if (!write_all(STDOUT_FILENO, bytes)) {
        output_failed(errno);
    }
}

// The console meets the real world: measure, choose the mirror, go raw.
void start_live()
{
    int16_t cols = 80;
    int16_t rows = 25;
    bool to_tty = tty_size(&cols, &rows);
    session.screen.emplace(cols, rows, kNormalAttr);
    if (to_tty) {
        session.mirror = std::make_unique<TerminalMirror>(cols, rows, kNormalAttr);
        session.screen->watch(session.mirror.get());
    } else {
        session.transcript = std::make_unique<Transcript>(Transcript::LineEnd::kLf);
        session.screen->watch(session.transcript.get());
    }
    session.keys_from_tty = tty_raw_begin();
    if (to_tty || session.keys_from_tty) {
        tty_catch_signals();
    }
    session.mode = Mode::kLive;
    atexit(at_exit);
}

// Why a terminal of cols x rows cannot show the screens whole (true then).
bool size_unfit(int16_t cols, int16_t rows, std::string* why)
{
    constexpr int16_t kMinCols = 80;  // the screens need 80 columns
    constexpr int16_t kMinRows = 24;  // and the pause prompt's row 24
    if (cols >= kMinCols && rows >= kMinRows) {
        return false;
    }
    *why = "the terminal is " + std::to_string(cols) + " x " + std::to_string(rows) +
           ": the screens need at least " + std::to_string(kMinCols) + " x " +
           std::to_string(kMinRows);
    return true;
}

// Tells the mirror of a stop and continue or a change of size: true when
// the terminal is to be drawn again.
bool take_redraw()
{
    bool resumed = tty_take_resumed();
    if (resumed) {
        session.mirror->invalidate();  // continued after a stop: draw it all again
    }
    bool resized = tty_take_resized();
    int16_t cols = 0;
    int16_t rows = 0;
    if (resized && tty_size(&cols, &rows)) {
        std::string why;
        std::string notice;
        if (size_unfit(cols, rows, &why)) {
            notice = std::string(program_invocation_short_name) + ": " + why;
        }
        session.mirror->resize(cols, rows, notice);
    }
    return resumed || resized;
}

// Brings whatever mirrors the screen up to date, in one write.
void flush()
{
    if (session.mirror) {
        take_redraw();
        std::string bytes = session.mirror->update(*session.screen);
        // The way back is in place before the bytes go out: a signal that
        // comes while the terminal shows them still finds it.
        tty_set_farewell(session.mirror->restore());
        write_out(bytes);
    }
    if (session.transcript) {
        write_out(session.transcript->take());
    }
}

// Reads what standard input has, waiting at most timeout_ms (-1: no
// limit). False when nothing came: the wait ran out or input ended.
bool fill(int timeout_ms)
{
    if (session.input_ended) {
        return false;
    }
    if (timeout_ms >= 0) {
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        int ready;
        do {
            ready = poll(&p, 1, timeout_ms);
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            return false;
        }
    }
    char buf[256];
    ssize_t n;
    // A wait that SIGCONT interrupts draws the screen again first.
    while ((n = read(STDIN_FILENO, buf, sizeof buf)) < 0 && errno == EINTR) {
        if (session.mirror) {
            flush();
        }
    }
    if (n <= 0) {
        // End of input, or a terminal that has gone: either way no key
        // will ever come.
        session.input_ended = true;
        return false;
    }
    session.input.append(buf, static_cast<size_t>(n));
    return true;
}

// A key read that can never be answered ends the run; it is no normal end.
[[noreturn]] void end_of_input()
{
    shutdown();
    fprintf(stderr, "%s: end of input while waiting for a key\n", program_invocation_short_name);
    end_run(1);
}

// Ctrl-\ on a terminal: the way out of a run that Ctrl-C, a key like any
// other, does not give.
[[noreturn]] void quit()
{
    shutdown();
    end_run(kQuitStatus);
}

bool has_quit_key()
{
    return session.input.find(static_cast<char>(kQuitKey)) != std::string::npos;
}

uint8_t take_byte()
{
    uint8_t b = static_cast<uint8_t>(session.input[0]);
    session.input.erase(0, 1);
    return b;
}

// A key from a terminal: bytes until they make a whole key, with a short
// wait to tell the Esc key from the start of a sequence.
uint8_t tty_key()
{
    for (;;) {
        if (session.input.empty() && !fill(-1)) {
            end_of_input();
        }
        if (has_quit_key()) {
            quit();
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(session.input.data());
        DecodedKey key = decode_key(bytes, session.input.size(), false);
        if (key.used == 0) {
            if (fill(kEscWaitMs)) {
                continue;
            }
            key = decode_key(bytes, session.input.size(), true);
        }
        session.input.erase(0, key.used);
        if (key.count == 0) {
            continue;
        }
        if (key.count == 2) {
            session.pending_code = key.codes[1];
        }
        return key.codes[0];
    }
}

}  // namespace

bool terminal_unfit(std::string* why)
{
    int16_t cols = 0;
    int16_t rows = 0;
    if (!tty_size(&cols, &rows)) {
        return false;  // a transcript needs no size
    }
    const char* term = getenv("TERM");
    if (term && strcmp(term, "dumb") == 0) {
        *why = "TERM=dumb: the terminal cannot place text where the screens need it";
        return true;
    }
    return size_unfit(cols, rows, why);
}

void poll_quit()
{
    if (session.mode != Mode::kLive || !session.keys_from_tty) {
        return;
    }
    int64_t now = monotonic_ms();
    if (now < session.next_quit_poll_ms) {
        return;
    }
    session.next_quit_poll_ms = now + kQuitPollMs;
    // Keys typed meanwhile stay queued for the next key reads.
    while (fill(0)) {
    }
    if (has_quit_key()) {
        quit();
    }
    if (session.mirror && take_redraw()) {
        flush();  // continued after a stop, or resized, while the run was busy
    }
}

void shutdown()
{
    if (session.mode != Mode::kLive) {
        return;
    }
    session.mode = Mode::kEnded;
    if (session.mirror) {
        write_out(session.mirror->finish(*session.screen));
        tty_set_farewell("");
    }
    if (session.transcript) {
        session.transcript->finish(*session.screen);
        write_out(session.transcript->take());
    }
    tty_raw_end();
}

void start_detached(int16_t cols, int16_t rows, KeySource keys)
{
    shutdown();
    session.screen.emplace(cols, rows, kNormalAttr);
    session.mirror.reset();
    session.transcript.reset();
    session.keys_from_tty = false;
    session.input.clear();
    session.input_ended = false;
    session.pending_code = -1;
    session.detached_keys = keys;
    session.prompts = 0;
    session.last_echoed = -1;
    session.mode = Mode::kDetached;
}

}  // namespace console::host

namespace console::shared {

// The session's own steps (above), for the calls of the shared layer.
using namespace host;

Screen& screen()
{
    if (session.mode == Mode::kUnstarted) {
        start_live();
    }
    return *session.screen;
}

void output_done()
{
    if (session.mode != Mode::kLive) {
        return;
    }
    if (session.transcript && session.transcript->pending() >= kTranscriptChunk) {
        flush();
    }
    poll_quit();
}

// Keys from a pipe or a file give up at the third failed drive check.
uint8_t next_echoed_key()
{
    if (session.mode == Mode::kLive && !session.keys_from_tty &&
        piped_prompts_exhausted(&session.prompts)) {
        shutdown();
        fprintf(stderr, "%s\n",
                giving_up_message(program_invocation_short_name, session.last_echoed, "terminal")
                    .c_str());
        end_run(kNoValidDriveStatus);
    }
    uint8_t code = next_key();
    session.last_echoed = code;
    return code;
}

uint8_t next_key()
{
    screen();
    if (session.mode == Mode::kDetached) {
        int code = session.detached_keys();
        if (code < 0) {
            end_of_input();
        }
        return static_cast<uint8_t>(code);
    }
    if (session.mode != Mode::kLive) {
        end_of_input();  // after shutdown no key can come
    }
    // The second read of an extended key is there at once.
    if (session.pending_code >= 0) {
        uint8_t code = static_cast<uint8_t>(session.pending_code);
        session.pending_code = -1;
        return code;
    }
    // Whatever shows the screen is brought up to date before a wait for a
    // key; a transcript (no one watches it as it grows) only before a
    // wait that would block, not for keys read ahead already.
    if (!session.transcript || session.keys_from_tty || session.input.empty()) {
        flush();
    }
    if (session.keys_from_tty) {
        return tty_key();
    }
    if (session.input.empty() && !fill(-1)) {
        end_of_input();
    }
    return take_byte();
}

}  // namespace console::shared
