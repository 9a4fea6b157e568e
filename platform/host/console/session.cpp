// The console's run: started at first use on the real standard input and
// output (or, for tests, on a scripted model), ended by shutdown().
#include "platform/host/console/session.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <optional>

#include "platform/host/console/host.h"
#include "platform/host/console/keys.h"
#include "platform/host/console/terminal.h"
#include "platform/host/console/testing.h"
#include "platform/host/console/transcript.h"
#include "platform/host/console/tty.h"

namespace console::host {
namespace {

constexpr uint8_t kNormalAttr = 7;          // light grey on black, as DOS starts
constexpr int kEscWaitMs = 100;             // a sequence's bytes come closer than this
constexpr size_t kTranscriptChunk = 65536;  // a transcript goes out at least this often

enum class Mode { kUnstarted, kLive, kScripted, kEnded };

struct Session {
    Mode mode = Mode::kUnstarted;
    std::optional<Screen> screen;
    std::unique_ptr<TerminalMirror> mirror;  // standard output is a terminal
    std::unique_ptr<Transcript> transcript;  // it is not
    bool keys_from_tty = false;              // standard input is a terminal in raw mode
    std::string input;                       // bytes read, not yet keys
    bool input_ended = false;                // standard input reached its end
    int pending_code = -1;                   // scan code of an extended key, -1: none
    std::deque<uint8_t> scripted;            // test keys
};

Session session;

void at_exit()
{
    shutdown();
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
        session.transcript = std::make_unique<Transcript>();
        session.screen->watch(session.transcript.get());
    }
    session.keys_from_tty = tty_raw_begin();
    if (to_tty || session.keys_from_tty) {
        tty_catch_signals();
    }
    session.mode = Mode::kLive;
    atexit(at_exit);
}

// Brings whatever mirrors the screen up to date, in one write.
void flush()
{
    if (session.mirror) {
        write_all(STDOUT_FILENO, session.mirror->update(*session.screen));
        tty_set_farewell(session.mirror->restore());
    }
    if (session.transcript) {
        write_all(STDOUT_FILENO, session.transcript->take());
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
    do {
        n = read(STDIN_FILENO, buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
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
    exit(1);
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

Screen& screen()
{
    if (session.mode == Mode::kUnstarted) {
        start_live();
    }
    return *session.screen;
}

void output_done()
{
    if (session.transcript && session.mode == Mode::kLive &&
        session.transcript->pending() >= kTranscriptChunk) {
        flush();
    }
}

uint8_t next_key()
{
    screen();
    if (session.mode == Mode::kScripted) {
        if (session.scripted.empty()) {
            throw testing::KeysExhausted{};
        }
        uint8_t code = session.scripted.front();
        session.scripted.pop_front();
        return code;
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

void shutdown()
{
    if (session.mode != Mode::kLive) {
        return;
    }
    session.mode = Mode::kEnded;
    if (session.mirror) {
        write_all(STDOUT_FILENO, session.mirror->finish(*session.screen));
        tty_set_farewell("");
    }
    if (session.transcript) {
        session.transcript->finish(*session.screen);
        write_all(STDOUT_FILENO, session.transcript->take());
    }
    tty_raw_end();
}

void start_scripted(int16_t cols, int16_t rows)
{
    shutdown();
    session.screen.emplace(cols, rows, kNormalAttr);
    session.mirror.reset();
    session.transcript.reset();
    session.keys_from_tty = false;
    session.input.clear();
    session.input_ended = false;
    session.pending_code = -1;
    session.scripted.clear();
    session.mode = Mode::kScripted;
}

void push_scripted_keys(const std::string& codes)
{
    for (char c : codes) {
        session.scripted.push_back(static_cast<uint8_t>(c));
    }
}

size_t scripted_keys_left()
{
    return session.scripted.size();
}

}  // namespace console::host
