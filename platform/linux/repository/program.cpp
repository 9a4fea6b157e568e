// Running a backup program for its answer.
#include "platform/linux/repository/program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace dos::host::repository {
namespace {

constexpr int kSliceMs = 50;         // how often a run looks whether the child has ended
constexpr int kKilledWaitMs = 1000;  // how long an ended child is waited for

long long now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

void sleep_ms(int ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Starts the child with `out` and `err` as its standard output and error:
// its pid, or -1 with the error in *error. Every signal is at its default
// and none blocked in the child, whatever the terminal session does with
// them in QOR.
pid_t start(const std::vector<std::string>& argv, int out, int err, int* error)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        *error = rc;
        return -1;
    }
    return pid;
}

// One pipe from the child: what came through it, up to `max` bytes kept.
struct Stream {
    int fd = -1;
    size_t max = 0;
    std::string* text = nullptr;
    bool open() const { return fd >= 0; }
};

// Reads what the pipe holds now; closes it at its end. False when the
// child wrote more than the stream keeps and the stream is standard
// output, whose answer is then cut.
bool drain(Stream* s, bool* too_long)
{
    if (!s->open())
        return true;
    char buf[65536];
    for (;;) {
        ssize_t n = read(s->fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0 || errno != EAGAIN) {
                close(s->fd);
                s->fd = -1;
            }
            return true;
        }
        size_t room = s->max - s->text->size();
        s->text->append(buf, static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room);
        if (static_cast<size_t>(n) > room && too_long) {
            *too_long = true;
            return false;
        }
    }
}

// Whether the child has ended (then its wait status is in *wstatus). A
// child that cannot be waited for (SIGCHLD ignored, so the system reaped
// it) has ended with a status unknown: its answer alone then tells.
bool ended(pid_t pid, int* wstatus)
{
    pid_t w;
    do {
        w = waitpid(pid, wstatus, WNOHANG);
    } while (w < 0 && errno == EINTR);
    return w == pid || (w < 0 && errno == ECHILD);
}

// Ends the child and everything it started (its session's group).
void end_child(pid_t pid)
{
    kill(-pid, SIGKILL);
    int wstatus;
    for (int waited = 0; waited < kKilledWaitMs && !ended(pid, &wstatus); waited += 10)
        sleep_ms(10);  // a child stuck in the kernel is left to the system
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, int timeout_s)
{
    ProgramRun run;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.status = errno;
        return run;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        run.status = errno;
        close(out[0]);
        close(out[1]);
        return run;
    }
    int error = 0;
    pid_t pid = start(argv, out[1], err[1], &error);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        run.end = error == ENOENT ? ProgramRun::End::kNotFound : ProgramRun::End::kNotStarted;
        run.status = error;
        return run;
    }
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    Stream streams[2] = {{out[0], kMaxOut, &run.out}, {err[0], kMaxErr, &run.err}};

    long long deadline = now_ms() + timeout_s * 1000LL;
    int wstatus = 0;
    bool exited = false;
    bool too_long = false;
    bool late = false;
    // Until both pipes end, or the child has ended (a child of its own may
    // keep them open: what they hold then is all), or time is up.
    while (!exited && !too_long && (streams[0].open() || streams[1].open())) {
        exited = ended(pid, &wstatus);
        long long left = deadline - now_ms();
        if (!exited && left <= 0) {
            late = true;
            break;
        }
        struct pollfd fds[2];
        nfds_t n = 0;
        for (Stream& s : streams)
            if (s.open())
                fds[n++] = {s.fd, POLLIN, 0};
        if (!exited && poll(fds, n, left < kSliceMs ? static_cast<int>(left) : kSliceMs) < 0 &&
            errno != EINTR)
            break;
        drain(&streams[0], &too_long);
        drain(&streams[1], nullptr);
    }
    for (Stream& s : streams)
        if (s.open())
            close(s.fd);
    while (!exited && !late && !too_long) {
        exited = ended(pid, &wstatus);
        late = !exited && now_ms() >= deadline;
        if (!exited && !late)
            sleep_ms(5);
    }
    if (!exited) {
        end_child(pid);
        run.end = too_long ? ProgramRun::End::kTooLong : ProgramRun::End::kTimedOut;
        return run;
    }
    if (too_long) {
        run.end = ProgramRun::End::kTooLong;
        return run;
    }
    if (WIFSIGNALED(wstatus)) {
        run.end = ProgramRun::End::kSignalled;
        run.status = WTERMSIG(wstatus);
        return run;
    }
    run.end = ProgramRun::End::kExited;
    run.status = WEXITSTATUS(wstatus);
    return run;
}

}  // namespace dos::host::repository
