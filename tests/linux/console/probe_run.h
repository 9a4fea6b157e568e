// Running the probe program as a separate process, for the tests that
// need the real standard input and output.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace console_test {

struct RunResult {
    int status;       // exit status, or 128 + signal
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the probe with args, standard input from a pipe fed with input and
// then closed, standard output and error to files.
inline RunResult run_probe(const std::vector<std::string>& args, const std::string& input)
{
    qortest::TempDir dir("qor-console");
    std::string out_path = dir.file("out");
    std::string err_path = dir.file("err");
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[0], STDIN_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QOR_CONSOLE_PROBE));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(QOR_CONSOLE_PROBE, argv.data());
        _exit(127);
    }
    close(pipe_fds[0]);
    size_t done = 0;
    while (done < input.size()) {
        ssize_t n = write(pipe_fds[1], input.data() + done, input.size() - done);
        if (n <= 0) {
            break;  // the probe stopped reading; its status tells why
        }
        done += static_cast<size_t>(n);
    }
    close(pipe_fds[1]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = qortest::read_file(out_path);
    r.err = qortest::read_file(err_path);
    return r;
}

}  // namespace console_test
