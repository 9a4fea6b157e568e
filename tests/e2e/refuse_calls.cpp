// Runs a command with some system calls refused, as an older kernel or a
// seccomp profile older than those calls refuses them: a seccomp filter
// makes each named call fail with the errno given and lets every other
// call through. The name `threads` stands for a new thread: clone3 fails
// with ENOSYS (the C library then tries clone) and clone with CLONE_THREAD
// fails with the errno given (EAGAIN, as under a limit on processes).
// Usage: refuse_calls ERRNO CALL[,CALL...] COMMAND [ARG...]
//   ERRNO: ENOSYS, EPERM, EINVAL, EOPNOTSUPP or EAGAIN
//   CALL:  openat2, statx, getxattrat, threads
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

#if defined(SYS_getxattrat)
constexpr long kGetxattrat = SYS_getxattrat;
#else
constexpr long kGetxattrat = 464;  // the number the common architectures share
#endif

int errno_named(const char* name)
{
    static const struct {
        const char* name;
        int value;
    } kNames[] = {{"ENOSYS", ENOSYS},
                  {"EPERM", EPERM},
                  {"EINVAL", EINVAL},
                  {"EOPNOTSUPP", EOPNOTSUPP},
                  {"EAGAIN", EAGAIN}};
    for (const auto& n : kNames) {
        if (strcmp(n.name, name) == 0) {
            return n.value;
        }
    }
    return -1;
}

// Appends the filter's test of one call: its number, then what it answers.
bool add_call(const std::string& name, int err, std::vector<sock_filter>* f)
{
    auto refuse = [&](long nr, int answer) {
        f->push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
        f->push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(nr), 0, 1));
        f->push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(answer)));
    };
    if (name == "openat2") {
        refuse(SYS_openat2, err);
    } else if (name == "statx") {
        refuse(SYS_statx, err);
    } else if (name == "getxattrat") {
        refuse(kGetxattrat, err);
    } else if (name == "threads") {
        refuse(SYS_clone3, ENOSYS);
        // clone's flags are its first argument (low word on little-endian).
        f->push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
        f->push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3));
        f->push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])));
        f->push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1));
        f->push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(err)));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: refuse_calls ERRNO CALL[,CALL...] COMMAND [ARG...]\n");
        return 2;
    }
    int err = errno_named(argv[1]);
    if (err < 0) {
        fprintf(stderr, "refuse_calls: unknown errno %s\n", argv[1]);
        return 2;
    }
    std::vector<sock_filter> filter;
    std::string calls = argv[2];
    for (size_t at = 0; at <= calls.size();) {
        size_t comma = calls.find(',', at);
        if (comma == std::string::npos) {
            comma = calls.size();
        }
        std::string name = calls.substr(at, comma - at);
        if (!add_call(name, err, &filter)) {
            fprintf(stderr, "refuse_calls: unknown call %s\n", name.c_str());
            return 2;
        }
        at = comma + 1;
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    struct sock_fprog prog = {static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
        perror("refuse_calls: seccomp");
        return 2;
    }
    execvp(argv[3], argv + 3);
    perror("refuse_calls: exec");
    return 2;
}
