// The ends of a run as a child process sees them: the lazy start from
// QOR_DRIVES, exit statuses, an abort, the state that the run-end handler
// is given to report, and the system clock as libfaketime sets it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "seams/dos_seams.h"
#include "support/fake_clock.h"
#include "support/scratch.h"
#include "tree_search.h"

namespace {

// Starts a separate probe program through the shell, with its settings in the environment and its
// actions as words on the command line, and compares its output and exit status. Where the state
// at the end matters, the probe writes it to a file or descriptor that the test reads after the
// child has finished. A status of -1 means that the shell could not be started or did not exit
// normally. Only the test of exit in test mode stays inside this process.
struct Result {
    int status;
    std::string out;
};

// Runs the probe with `env` (NAME=value words) and `steps` under sh.
Result probe(const std::string& env, const std::string& steps, const std::string& dir = "/")
{
    // The steps are left unquoted so that the shell splits them into words and handles any
    // redirection among them. Messages on stderr join the output, and the probe does not run if cd
    // fails.
    std::string cmd = "cd '" + dir + "' && env " + env + " '" + DOS_PROBE + "' " + steps + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, ""};
    if (!p) {
        return r;
    }
    char buf[256];
    // Everything is read before pclose, so the child can finish writing before its status is
    // collected.
    while (fgets(buf, sizeof buf, p)) {
        r.out += buf;
    }
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Process, MalformedMapEndsTheRunBeforeAnythingElse)
{
    Result r = probe("QOR_DRIVES='C=/;C=/tmp'", "shutdown start");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.find("started"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("QOR_DRIVES: drive C is mapped twice"), std::string::npos) << r.out;
}

TEST(Process, ExitStatusAndStateAtTheEnd)
{
    TempTree t;
    t.dir("WORK");
    t.dir("OTHER");
    std::string state = t.path("state");
    // Backslashes are halved twice, by C++ and by the shell, so four in a row here reach the probe
    // as one.
    Result r = probe(
        "QOR_DRIVES='C=" + t.root() + ";D=" + t.path("OTHER") + "' QOR_TEST_STATE='" + state + "'",
        "shutdown start cd:D:\\\\ cd:\\\\WORK exit:7", t.root());
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "started\ncd 0\ncd 0\nshutdown\n");
    std::ifstream in(state);
    std::stringstream text;
    text << in.rdbuf();
    // The first line is the current directory, followed by one line for each mapped drive.
    EXPECT_EQ(text.str(), "C:\\WORK\nC:\\WORK\nD:\\\n");
}

TEST(Process, StateToAFileDescriptor)
{
    TempTree t;
    t.dir("SUB");
    std::string state = t.path("state");
    // A plain number names an open descriptor, here 3, which the shell connects to the file by the
    // redirection in the steps.
    Result r = probe("QOR_DRIVES='C=" + t.root() + "' QOR_TEST_STATE=3",
                     "cd:SUB exit:0 3>'" + state + "'", t.root());
    EXPECT_EQ(r.status, 0);
    std::ifstream in(state);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "C:\\SUB\nC:\\SUB\n");
}

TEST(Process, AbortEndsAtOnceWithStatusThree)
{
    TempTree t;
    std::string state = t.path("state");
    // Drive D is mapped to a directory that was never made, so the cd step calls the hook, whose
    // abort ends the run before exit:0 is reached.
    Result r =
        probe("QOR_DRIVES='C=" + t.root() + ";D=" + t.path("gone") + "' QOR_TEST_STATE=" + state,
              "shutdown abort-hook cd:D:\\\\ exit:0", t.root());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "shutdown\n") << "no result of the call, no exit steps";
    std::ifstream in(state);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "C:\\");
}

TEST(Process, ExitInTestModeThrows)
{
    // After this reset exit throws, since really ending the process would take the test runner
    // with it.
    dos::testing::reset("C=/", "/");
    try {
        dos::exit(4);
        FAIL();
    } catch (const dos::testing::Exited& e) {
        EXPECT_EQ(e.status, 4);
    }
}

TEST(Process, DateFollowsTheSystemClock)
{
    // libfaketime is preloaded, which AddressSanitizer must be told to allow.
    std::string cmd = "ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
    // Assignments placed before the command hold for the probe alone, and quoting keeps the space
    // in the date within one value.
    for (const auto& [name, value] : qortest::clock_at("1993-08-24 12:00:00"))
        cmd += " " + name + "=" + qortest::sh_quote(value);
    cmd += " " + qortest::sh_quote(DOS_PROBE) + " date";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[64] = "";
    ASSERT_NE(fgets(buf, sizeof buf, p), nullptr);
    pclose(p);
    // The 2 is the weekday counted from Sunday as 0, as this date was a Tuesday.
    EXPECT_STREQ(buf, "1993-08-24 2\n");
}

}  // namespace
