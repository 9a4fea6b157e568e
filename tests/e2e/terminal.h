// The real program on a real terminal: build/qor runs in a tmux pane of
// 80 x 25 on a server of its own; the test types keys and reads the pane.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace qortest {

class Terminal {
  public:
    // Starts argv in the pane, in host directory cwd, with env added to the
    // environment. With report_state, QOR_TEST_STATE names a file of the
    // test's, where the end of a run of the tests' build of the program
    // (QOR_STATE_BINARY, seams/state_report.h) reports its drives'
    // current directories (see state()); build/qor ignores it.
    Terminal(const std::vector<std::string>& argv, const std::string& cwd,
             const std::map<std::string, std::string>& env, bool report_state = false,
             int cols = 80, int rows = 25);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Types keys: literal text, or tmux key names when named is true
    // ("Enter", "Up", "F1").
    void type(const std::string& keys, bool named = false);

    // The pane's 25 rows, trailing blanks removed; with escapes, the
    // rows as tmux renders them with their attributes (capture-pane -e).
    std::vector<std::string> screen(bool escapes = false);

    // Waits until row y (1-based) reads text, or the time is out.
    bool wait_row(int y, const std::string& text, int timeout_ms = 10000);

    // Waits until some row holds text.
    bool wait_text(const std::string& text, int timeout_ms = 10000);

    // Waits for the program to end and returns its exit status; -1 when it
    // does not end in time.
    int wait_exit(int timeout_ms = 10000);

    // The first line of the state report: the current drive and its
    // directory at the end of the run.
    std::string state();

    // The screen as text, for failure messages.
    std::string dump();

    // The terminal device of the pane ("/dev/pts/3").
    std::string tty();

    // A file of the terminal's scratch directory.
    std::string scratch(const std::string& name) const { return dir_.file(name); }

  private:
    std::string tmux(const std::string& args);
    std::string socket_;
    TempDir dir_{"qor-term"};  // scratch: exit status and state files
};

// Path of the program under test.
std::string qor_binary();

}  // namespace qortest
