// The transcript that output other than a terminal gets: in-process on the
// model, and from real runs with standard output to a file and standard
// input from a pipe.
#include "platform/shared/transcript.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/shared/screen_model.h"
#include "probe_run.h"

using console::shared::Screen;
using console::shared::Transcript;

namespace {

void text(Screen& s, const std::string& t)
{
    s.write(t.data(), t.size());
}

void lines(Screen& s, int from, int to)
{
    for (int n = from; n <= to; ++n) {
        text(s, "line " + std::to_string(n) + "\r\n");
    }
}

struct TranscriptCase {
    const char* name;
    std::function<void(Screen&)> act;
    std::string expected;
};

const TranscriptCase kTranscriptCases[] = {
    {"Blank screen at the end gives nothing", [](Screen&) {}, ""},
    {"Rows down to the last one in use, trailing blanks removed",
     [](Screen& s) {
         text(s, "a   ");
         s.move_to(3, 3);
         text(s, "b c ");
         s.move_to(1, 10);
     },
     "a\n\n  b c\n"},
    {"Rows that scroll off come out as they leave", [](Screen& s) { lines(s, 1, 26); },
     [] {
         std::string t;
         for (int n = 1; n <= 26; ++n)
             t += "line " + std::to_string(n) + "\n";
         return t;
     }()},
    {"A clear ends a page with a form-feed line",
     [](Screen& s) {
         text(s, "one");
         s.clear();
         text(s, "two");
     },
     "one\n\f\ntwo\n"},
    {"No separator after the last page",
     [](Screen& s) {
         text(s, "one");
         s.clear();
     },
     "one\n"},
    {"A clear of a blank screen adds no separator",
     [](Screen& s) {
         s.clear();
         text(s, "one");
         s.clear();
         s.clear();
         text(s, "two");
     },
     "one\n\f\ntwo\n"},
    {"A page that only scrolled blank rows still counts",
     [](Screen& s) {
         text(s, std::string(25, '\n'));
         s.clear();
         text(s, "x");
     },
     "\n\f\nx\n"},
    {"Glyphs in UTF-8, both blanks as spaces, no bell bytes",
     [](Screen& s) { text(s, std::string("\x01\x00\xdb\a\x1b!", 6)); }, "\u263A \u2588\u2190!\n"},
    {"A trailing 0 byte is a blank and is removed",
     [](Screen& s) { text(s, std::string("ab\0\0", 4)); }, "ab\n"},
};

// Keys from a pipe that a driver writes only after it has read the page
// before them: the transcript must be out before every wait that would
// block (keys read ahead need no such write), or both would wait forever.
TEST(RedirectedRun, TranscriptIsOutBeforeAWaitForAKey)
{
    int to_probe[2], from_probe[2];
    ASSERT_EQ(pipe(to_probe), 0);
    ASSERT_EQ(pipe(from_probe), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_probe[0], STDIN_FILENO);
        dup2(from_probe[1], STDOUT_FILENO);
        for (int fd : {to_probe[0], to_probe[1], from_probe[0], from_probe[1]}) {
            close(fd);
        }
        execl(QOR_CONSOLE_PROBE, QOR_CONSOLE_PROBE, "print:one", "clear", "keys:2", "print:two",
              "clear", "keys:1", "print:three", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_probe[0]);
    close(from_probe[1]);
    std::string out;
    // Reads until `text` has come, for at most five seconds.
    auto wait_for = [&](const std::string& text) {
        for (int waited = 0; out.find(text) == std::string::npos && waited < 5000; waited += 10) {
            struct pollfd p = {from_probe[0], POLLIN, 0};
            if (poll(&p, 1, 10) == 1) {
                char buf[256];
                ssize_t n = read(from_probe[0], buf, sizeof buf);
                if (n <= 0) {
                    break;
                }
                out.append(buf, static_cast<size_t>(n));
            }
        }
        return out.find(text) != std::string::npos;
    };
    EXPECT_TRUE(wait_for("one\n")) << out;
    ASSERT_EQ(write(to_probe[1], "ab", 2), 2);  // the second key is read ahead
    EXPECT_TRUE(wait_for("two\n")) << out;
    ASSERT_EQ(write(to_probe[1], "c", 1), 1);
    close(to_probe[1]);
    EXPECT_TRUE(wait_for("three\n")) << out;
    close(from_probe[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    EXPECT_EQ(out, "one\n\f\n[97][98]two\n\f\n[99]three\n");
}

}  // namespace

TEST(Transcript, Pages)
{
    for (const TranscriptCase& c : kTranscriptCases) {
        SCOPED_TRACE(c.name);
        Screen screen(80, 25, 7);
        Transcript transcript(Transcript::LineEnd::kLf);
        screen.watch(&transcript);
        c.act(screen);
        transcript.finish(screen);
        EXPECT_EQ(transcript.take(), c.expected);
    }
}

TEST(Transcript, TakeHandsOutEachPieceOnce)
{
    Screen screen(80, 25, 7);
    Transcript transcript(Transcript::LineEnd::kLf);
    screen.watch(&transcript);
    text(screen, "one");
    screen.clear();
    EXPECT_EQ(transcript.take(), "one\n");
    text(screen, "two");
    transcript.finish(screen);
    EXPECT_EQ(transcript.take(), "\f\ntwo\n");
    EXPECT_EQ(transcript.take(), "");
}

// A run with output to a file and keys from a pipe: each byte is a key,
// unchanged (no sequence decoding), and the file gets the transcript.
TEST(RedirectedRun, PipedKeysAndTranscript)
{
    auto r = console_test::run_probe(
        {"clear", "print:Keys:", "keys:5", "print:\\r\\n\\a\\xdb", "clear", "print:Next page"},
        "\x1b[A\x7f\r");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Keys:[27][91][65][127][13]\n\u2588\n\f\nNext page\n");
}

TEST(RedirectedRun, LongListScrollsIntoTheTranscript)
{
    auto r = console_test::run_probe({"clear", "lines:3000"}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int n = 1; n <= 3000; ++n) {
        expected += "line " + std::to_string(n) + "\n";
    }
    EXPECT_EQ(r.out, expected);
}

// A key read at the end of input can never be answered: the run ends with
// one line on standard error and status 1, the screen so far written out.
TEST(RedirectedRun, EndOfInputEndsTheRunWithStatus1)
{
    auto r = console_test::run_probe({"clear", "print:Press a key", "keys:2", "print:never"}, "y");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Press a key[121]\n");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("end of input"), std::string::npos) << r.err;
}

TEST(RedirectedRun, GetcheEchoesIntoTheTranscript)
{
    auto r = console_test::run_probe({"print:Drive? ", "echo:1", "shutdown", "print:late"}, "c");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Drive? c\n") << "the last page once, at the first shutdown";
}
