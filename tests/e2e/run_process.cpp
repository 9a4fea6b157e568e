/*
 * Runs a program to its end in a child process and returns its status with all it wrote. Input and
 * output pass through files in a fresh temporary directory, so a child with much output cannot
 * block on a full pipe. There is no time limit here: the call waits until the child ends.
 */
#include "run_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/scratch.h"

namespace qortest {

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          const std::map<std::string, std::string>& env, const std::string& input)
{
    TempDir scratch("qor-proc");
    const std::string in_path = scratch.file("in"), out_path = scratch.file("out"),
                      err_path = scratch.file("err");
    write_file(in_path, input);

    pid_t pid = fork();
    if (pid == 0) {
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // As in a shell, 126 and 127 mark a failed start. _exit keeps the child from flushing
        // stdio buffers copied from the test.
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        unsetenv("QOR_SINCE");  // a run sees QOR_SINCE only where a test gives it
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ProcessResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

}  // namespace qortest
