#include "support/fake_clock.h"

#include <fcntl.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace qortest {
namespace {

// libfaketime shares its state between a process and its children through
// a semaphore and a shared memory object that FAKETIME_SHARED names. A
// process that finds none named makes a pair of its own, after its process
// id, and removes it only when it exits normally: one that ends by _exit,
// by a signal or by an exec leaves it in /dev/shm, where a later process
// of that id may fail on it. So the test program makes one pair for all
// its children, of names no one else uses, and removes it at its own end.
struct SharedClock {
    std::string sem;
    std::string shm;
};

SharedClock* shared_clock = nullptr;

void remove_shared_clock()
{
    if (!shared_clock)
        return;
    sem_unlink(shared_clock->sem.c_str());
    shm_unlink(shared_clock->shm.c_str());
}

// Makes the pair; false when it cannot. Any user may open it: some tests
// run the program as another user.
bool make_shared_clock(SharedClock* c)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        char tag[64];
        snprintf(tag, sizeof tag, "qor-test-clock-%ld-%d-%ld", static_cast<long>(getpid()), attempt,
                 static_cast<long>(time(nullptr)));
        c->sem = std::string("/") + tag + "-sem";
        c->shm = std::string("/") + tag + "-shm";
        sem_t* sem = sem_open(c->sem.c_str(), O_CREAT | O_EXCL, 0666, 1);
        if (sem == SEM_FAILED)
            continue;
        sem_close(sem);
        int fd = shm_open(c->shm.c_str(), O_CREAT | O_EXCL | O_RDWR, 0666);
        if (fd < 0) {
            sem_unlink(c->sem.c_str());
            continue;
        }
        bool sized = fchmod(fd, 0666) == 0 && ftruncate(fd, 4096) == 0;
        close(fd);
        std::string sem_file = "/dev/shm/sem." + c->sem.substr(1);
        chmod(sem_file.c_str(), 0666);
        if (sized)
            return true;
        sem_unlink(c->sem.c_str());
        shm_unlink(c->shm.c_str());
        return false;
    }
    return false;
}

// "SEM SHM" for FAKETIME_SHARED, made at the first call; "" when it
// cannot be made.
std::string shared_clock_names()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        static SharedClock c;
        if (make_shared_clock(&c)) {
            shared_clock = &c;
            atexit(remove_shared_clock);
        }
    }
    return shared_clock ? shared_clock->sem + " " + shared_clock->shm : "";
}

}  // namespace

std::map<std::string, std::string> clock_at(const std::string& when)
{
    if (strlen(QOR_LIBFAKETIME) == 0)
        return {};
    struct tm tm;
    memset(&tm, 0, sizeof tm);
    if (sscanf(when.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
               &tm.tm_min, &tm.tm_sec) != 6)
        return {};
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    std::string shared = shared_clock_names();
    if (shared.empty())
        return {};
    // An offset from the real clock, as the wrapper gives it: every process
    // of the child (Wine starts several) sees the same time.
    long long offset = static_cast<long long>(mktime(&tm)) - static_cast<long long>(time(nullptr));
    char text[32];
    snprintf(text, sizeof text, "%+lld", offset);
    return {{"LD_PRELOAD", QOR_LIBFAKETIME},
            {"FAKETIME", text},
            {"FAKETIME_SHARED", shared},
            {"NO_FAKE_STAT", "1"}};
}

std::vector<std::string> command_at(const std::string& when)
{
    std::vector<std::string> argv = {"env"};
    for (const auto& [name, value] : clock_at(when))
        argv.push_back(name + "=" + value);
    return argv;
}

}  // namespace qortest
