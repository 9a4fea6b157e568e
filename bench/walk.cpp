// The benchmark's minimal walker: the least a walk that lists changed files
// can cost, as the yardstick for qor. Each directory is opened with openat
// relative to its parent and read with getdents64; each entry gets one
// fstatat, each regular file and directory one read of user.DOSATTRIB
// (getxattrat by the directory's descriptor where the kernel has it, else
// getxattr by path): a directory with a stored attribute besides the
// directory bit is not entered, as qor enters none.
// It prints, one per line and as find prints them, the paths of the
// regular files that qor's listing takes: the archive bit set, neither
// hidden nor system (Samba's text form "0x20", else the defaults: archive,
// hidden for a dot name), and with -newer, modified after REF. It stays on
// ROOT's file system and, like qor, enters no directory whose name begins
// with a dot. With -t N, N threads share one stack of work; a directory of
// more than kChunk entries has its stats split across them in chunks.
// Output order is that of the walk for one thread and arbitrary for more.
//
// -v tells on standard error how attributes were read.
//
// Usage: walk [-t THREADS] [-newer REF] [-x path|at] [-v] ROOT
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef SYS_getxattrat
#define SYS_getxattrat 464  // the same number on every architecture
#endif

namespace {

constexpr size_t kChunk = 1024;          // entries stated by one work item at most
constexpr size_t kOutFlush = 64 * 1024;  // bytes a thread gathers before it writes
constexpr uint32_t kArchive = 0x20, kHidden = 0x02, kSystem = 0x04, kReadOnly = 0x01;

// The argument block of getxattrat (Linux 6.13).
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

// An open directory, closed when the last work item that needs it is done.
struct Dir {
    int fd = -1;
    std::string path;  // as printed: ROOT/a/b
    ~Dir()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// One piece of work: open and read the directory `name` of `parent` (a
// directory item), or stat `names` of `dir` (a chunk of a big directory).
struct Work {
    std::shared_ptr<Dir> parent;  // for a directory item
    std::string name;
    std::shared_ptr<Dir> dir;  // for a chunk
    std::vector<std::string> names;
};

struct Options {
    int threads = 1;
    bool newer = false;
    struct timespec ref = {};
    bool by_fd = true;  // getxattrat; false: getxattr by path
    dev_t dev = 0;
};
Options opt;

// The shared stack of work and the count of items queued or running.
std::mutex work_mutex;
std::condition_variable work_ready;
std::vector<Work> stack;
long pending = 0;
std::mutex out_mutex;

[[noreturn]] void fail(const char* what, const std::string& path)
{
    fprintf(stderr, "walk: %s %s: %s\n", what, path.c_str(), strerror(errno));
    exit(1);
}

void push(Work w)
{
    std::lock_guard<std::mutex> lock(work_mutex);
    stack.push_back(std::move(w));
    pending++;
    work_ready.notify_one();
}

void flush(std::string* out)
{
    std::lock_guard<std::mutex> lock(out_mutex);
    fwrite(out->data(), 1, out->size(), stdout);
    out->clear();
}

// The attribute bits of a user.DOSATTRIB value: the leading "0x..." text,
// which Samba's binary forms begin with too. False when there is none.
bool parse_attrib(const char* value, ssize_t n, uint32_t* attrib)
{
    if (n < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        return false;
    }
    uint32_t v = 0;
    ssize_t i = 2;
    for (; i < n && value[i] != '\0'; i++) {
        char c = value[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) {
            return false;
        }
        v = v << 4 | static_cast<uint32_t>(d);
    }
    *attrib = v;
    return i > 2;
}

// The stored attribute of `name` in `dir`: one attribute read. False when
// none is stored.
bool stored_attrib(const Dir& dir, const char* name, uint32_t* attrib)
{
    char value[256];
    ssize_t n;
    if (opt.by_fd) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), sizeof value, 0};
        n = syscall(SYS_getxattrat, dir.fd, name, 0, "user.DOSATTRIB", &args, sizeof args);
    } else {
        n = getxattr((dir.path + "/" + name).c_str(), "user.DOSATTRIB", value, sizeof value);
    }
    return n > 0 && parse_attrib(value, n, attrib);
}

// Whether the regular file `name` of `dir` is listed.
bool listed(const Dir& dir, const char* name)
{
    uint32_t attrib;
    if (!stored_attrib(dir, name, &attrib)) {
        attrib = kArchive | (name[0] == '.' ? kHidden : 0);
    }
    return (attrib & kArchive) && !(attrib & (kHidden | kSystem));
}

// Whether the directory `name` of `dir` is walked, as qor walks only those
// whose attribute is the directory bit alone: one attribute read.
bool walked(const Dir& dir, const char* name)
{
    uint32_t attrib;
    return !stored_attrib(dir, name, &attrib) ||
           (attrib & (kReadOnly | kHidden | kSystem | kArchive)) == 0;
}

bool is_newer(const struct stat& st)
{
    return st.st_mtim.tv_sec > opt.ref.tv_sec ||
           (st.st_mtim.tv_sec == opt.ref.tv_sec && st.st_mtim.tv_nsec > opt.ref.tv_nsec);
}

// One entry of `dir`: a directory to walk goes on the stack, a regular
// file that is listed goes to `out`.
void visit(const std::shared_ptr<Dir>& dir, const char* name, std::string* out)
{
    struct stat st;
    if (fstatat(dir->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return;  // gone since the directory was read
    }
    if (S_ISDIR(st.st_mode)) {
        if (name[0] != '.' && st.st_dev == opt.dev && walked(*dir, name)) {
            push(Work{dir, name, nullptr, {}});
        }
    } else if (S_ISREG(st.st_mode) && (!opt.newer || is_newer(st)) && listed(*dir, name)) {
        out->append(dir->path).append("/").append(name).append("\n");
        if (out->size() >= kOutFlush) {
            flush(out);
        }
    }
}

// Opens and reads one directory. With one thread each entry is visited as
// it is read; with more, the names are gathered first so that a big
// directory can be handed out in chunks.
void read_dir(const Work& w, std::string* out)
{
    auto dir = std::make_shared<Dir>();
    dir->path = w.parent ? w.parent->path + "/" + w.name : w.name;
    dir->fd = openat(w.parent ? w.parent->fd : AT_FDCWD, w.name.c_str(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir->fd < 0) {
        if (!w.parent) {
            fail("cannot open", w.name);
        }
        return;  // unreadable: skipped, as qor skips it
    }
    alignas(8) char buf[64 * 1024];
    std::vector<std::string> names;
    for (;;) {
        long n = syscall(SYS_getdents64, dir->fd, buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        for (long off = 0; off < n;) {
            auto* d = reinterpret_cast<struct dirent64*>(buf + off);
            off += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            if (opt.threads == 1) {
                visit(dir, name, out);
            } else {
                names.emplace_back(name);
            }
        }
    }
    // Chunks after the first go to the other threads; this one takes the first.
    for (size_t start = kChunk; start < names.size(); start += kChunk) {
        size_t end = std::min(names.size(), start + kChunk);
        push(Work{nullptr, {}, dir, {names.begin() + start, names.begin() + end}});
    }
    for (size_t i = 0; i < names.size() && i < kChunk; i++) {
        visit(dir, names[i].c_str(), out);
    }
}

// A thread's loop: take the newest item, do it, until nothing is queued
// and nothing is running (so nothing more can come).
void worker()
{
    std::string out;
    for (;;) {
        Work w;
        {
            std::unique_lock<std::mutex> lock(work_mutex);
            work_ready.wait(lock, [] { return !stack.empty() || pending == 0; });
            if (stack.empty()) {
                break;
            }
            w = std::move(stack.back());
            stack.pop_back();
        }
        if (w.dir) {
            for (const std::string& name : w.names) {
                visit(w.dir, name.c_str(), &out);
            }
        } else {
            read_dir(w, &out);
        }
        w = Work{};  // drops the directory references before the count
        std::lock_guard<std::mutex> lock(work_mutex);
        if (--pending == 0) {
            work_ready.notify_all();
        }
    }
    flush(&out);
}

[[noreturn]] void usage()
{
    fprintf(stderr, "usage: walk [-t THREADS] [-newer REF] [-x path|at] [-v] ROOT\n");
    exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root;
    bool verbose = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-t" && i + 1 < argc) {
            opt.threads = atoi(argv[++i]);
        } else if (a == "-newer" && i + 1 < argc) {
            struct stat st;
            if (stat(argv[++i], &st) != 0) {
                fail("cannot stat", argv[i]);
            }
            opt.newer = true;
            opt.ref = st.st_mtim;
        } else if (a == "-x" && i + 1 < argc) {
            opt.by_fd = std::string(argv[++i]) == "at";
        } else if (a == "-v") {
            verbose = true;
        } else if (root.empty() && a[0] != '-') {
            root = a;
        } else {
            usage();
        }
    }
    if (root.empty() || opt.threads < 1) {
        usage();
    }
    struct stat st;
    if (stat(root.c_str(), &st) != 0) {
        fail("cannot stat", root);
    }
    opt.dev = st.st_dev;
    if (opt.by_fd) {
        char value[1];
        XattrArgs args{reinterpret_cast<uintptr_t>(value), sizeof value, 0};
        if (syscall(SYS_getxattrat, AT_FDCWD, root.c_str(), 0, "user.DOSATTRIB", &args,
                    sizeof args) < 0 &&
            errno == ENOSYS) {
            opt.by_fd = false;  // before Linux 6.13
        }
    }
    // Directories waiting for their turn hold their parent open.
    struct rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0) {
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }
    if (verbose) {
        fprintf(stderr, "walk: user.DOSATTRIB read by %s\n",
                opt.by_fd ? "getxattrat and the directory's descriptor" : "getxattr and the path");
    }
    static char out_buf[1 << 16];
    setvbuf(stdout, out_buf, _IOFBF, sizeof out_buf);

    push(Work{nullptr, root, nullptr, {}});
    std::vector<std::thread> threads;
    for (int i = 1; i < opt.threads; i++) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& t : threads) {
        t.join();
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
