// The transcript that output other than a terminal gets: in-process on the
// model, and from real runs with standard output to a file and standard
// input from a pipe.
#include "platform/host/console/transcript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/host/console/screen.h"
#include "run.h"

using console::host::Screen;
using console::host::Transcript;

namespace {

void text(Screen& s, const std::string& t) {
    s.write(t.data(), t.size());
}

void lines(Screen& s, int from, int to) {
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

}  // namespace

TEST(Transcript, Pages) {
    for (const TranscriptCase& c : kTranscriptCases) {
        SCOPED_TRACE(c.name);
        Screen screen(80, 25, 7);
        Transcript transcript;
        screen.watch(&transcript);
        c.act(screen);
        transcript.finish(screen);
        EXPECT_EQ(transcript.take(), c.expected);
    }
}

TEST(Transcript, TakeHandsOutEachPieceOnce) {
    Screen screen(80, 25, 7);
    Transcript transcript;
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
TEST(RedirectedRun, PipedKeysAndTranscript) {
    auto r = console_test::run_probe(
        {"clear", "print:Keys:", "keys:5", "print:\\r\\n\\a\\xdb", "clear", "print:Next page"},
        "\x1b[A\x7f\r");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Keys:[27][91][65][127][13]\n\u2588\n\f\nNext page\n");
}

TEST(RedirectedRun, LongListScrollsIntoTheTranscript) {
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
TEST(RedirectedRun, EndOfInputEndsTheRunWithStatus1) {
    auto r = console_test::run_probe({"clear", "print:Press a key", "keys:2", "print:never"}, "y");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Press a key[121]\n");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find("end of input"), std::string::npos) << r.err;
}

TEST(RedirectedRun, GetcheEchoesIntoTheTranscript) {
    auto r = console_test::run_probe({"print:Drive? ", "echo:1", "shutdown", "print:late"}, "c");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Drive? c\n") << "the last page once, at the first shutdown";
}
