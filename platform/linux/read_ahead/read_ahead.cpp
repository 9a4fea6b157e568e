// The helper threads that read directories ahead of a walk.

#include "platform/linux/read_ahead/read_ahead.h"

#include <assert.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <system_error>

#include "platform/dos.h"
#include "platform/linux/read_ahead/walk_guess.h"

namespace dos::host {

namespace {

enum JobState : int { kQueued, kReading, kDone, kFailed, kWalk };

// Subdirectories of one directory made into jobs at once, at most: the
// rest wait as names in the directory's job until the walk nears them, so
// that a directory of thousands of subdirectories holds their names, not
// thousands of jobs.
constexpr size_t kChildJobs = 64;
// The name_at of a SubdirStatus that a job does not have.
constexpr uint32_t kNoStatus = UINT32_MAX;

constexpr int kMaxHelpers = 14;
constexpr int kMaxArenas = 4;
constexpr rlim_t kWalkFiles = 64;

// Descriptors the helpers may use: those the process may open, less
// kWalkFiles for the walk itself (its held directories, the console).
int spare_files()
{
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) {
        return INT_MAX;
    }
    rlim_t spare = files.rlim_cur > kWalkFiles ? files.rlim_cur - kWalkFiles : 0;
    return static_cast<int>(std::min<rlim_t>(spare, INT_MAX));
}

// True when `dir` is the parent directory of `path`, both whole host paths.
bool is_parent(const std::string& dir, const std::string& path)
{
    size_t start = dir.size();
    if (path.size() <= start || path.compare(0, start, dir) != 0) {
        return false;
    }
    if (dir.back() != '/') {
        if (path[start] != '/') {
            return false;
        }
        start++;
    }
    return start < path.size() && path.find('/', start) == std::string::npos;
}

// The order in which a walk from the root lists directories: a directory
// comes before everything below it, and its subdirectories follow one
// another in the order of their host names (the order of a listing). So
// whole paths compare name by name, as if '/' sorted before every byte.
bool walk_order_before(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i + 8 <= n && memcmp(a.data() + i, b.data() + i, 8) == 0) {
        i += 8;  // paths of one walk share long beginnings
    }
    for (; i < n; i++) {
        auto x = static_cast<unsigned char>(a[i] == '/' ? '\0' : a[i]);
        auto y = static_cast<unsigned char>(b[i] == '/' ? '\0' : b[i]);
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

}  // namespace

// Whether the walk has left a job's directory, looked at by the jobs
// below it: a chain up to the root's, each kept by the jobs and marks
// below it, so that a look up the chain takes no reference and no lock.
struct ReadAhead::Mark {
    explicit Mark(std::shared_ptr<Mark> above) : up(std::move(above)) {}
    ~Mark()
    {
        // A chain of thousands held only by this one goes link by link,
        // not by a destructor calling the next.
        std::shared_ptr<Mark> next = std::move(up);
        while (next && next.use_count() == 1) {
            next = std::move(next->up);
        }
    }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    std::atomic<bool> left{false};
    std::shared_ptr<Mark> up;  // the parent's, null at the root
};

// The subdirectories of a directory not made into jobs yet, in the order
// of its listing, and what their jobs are made with.
struct ReadAhead::Later {
    // Each ended by a NUL and followed by its status as the listing had
    // it (a SubdirStatus, name_at kNoStatus where it had none).
    std::string names;
    std::vector<size_t> lens;       // the DOS path length of each
    size_t next = 0;                // the next of them to make
    size_t name_at = 0;             // its name in names
    ReadHow how{};                  // how to read them
    std::weak_ptr<const DirFd> at;  // the directory they are in, while another holds it

    // Forgets them all, and gives back their room.
    void clear()
    {
        std::string().swap(names);
        std::vector<size_t>().swap(lens);
        next = name_at = 0;
        at.reset();
    }
};

struct ReadAhead::Job {
    Job(std::string p, size_t len, const ReadHow& h, const std::shared_ptr<Job>& up,
        std::weak_ptr<const DirFd> parent_dir, ReadAhead* owner)
        : path(std::move(p)),
          dos_len(len),
          how(h),
          mark(std::make_shared<Mark>(up ? up->mark : nullptr)),
          at(std::move(parent_dir)),
          entries_ahead(&owner->entries_ahead_),
          dirs_ahead(&owner->dirs_ahead_)
    {
        assert(!path.empty() && path[0] == '/');  // the walk's key: a whole path
    }
    ~Job()
    {
        leave();  // gone: so is what lies below it
        if (counted) {
            entries_ahead->fetch_sub(counted, std::memory_order_relaxed);
        }
        release_dir();
    }

    // Its name in its parent: the last name of its path.
    const char* name() const { return path.c_str() + path.rfind('/') + 1; }

    // Lets go of the directory's descriptor, kept for the walk.
    DirRef release_dir()
    {
        if (dir) {
            dirs_ahead->fetch_sub(1, std::memory_order_relaxed);
        }
        return std::move(dir);
    }

    // The walk leaves this directory: it and everything below it are dropped.
    void leave() { mark->left.store(true, std::memory_order_release); }
    // True when the walk has left this directory or one above it.
    bool dropped() const
    {
        for (const Mark* m = mark.get(); m; m = m->up.get()) {
            if (m->left.load(std::memory_order_acquire)) {
                return true;
            }
        }
        return false;
    }

    const std::string path;  // whole
    // Of its DOS path below the root, and how to read what lies below it:
    // set when the job is made, or by the walk for one of its own.
    size_t dos_len;
    ReadHow how;
    const std::shared_ptr<Mark> mark;
    // The parent directory while another holds it open: the walk, or the
    // parent's job. A job keeps no directory open for itself, so that what
    // jobs hold is bounded however deep the walk; one whose parent was let
    // go is read by the walk. Empty for a job the walk made.
    const std::weak_ptr<const DirFd> at;
    std::atomic<size_t>* const entries_ahead;
    std::atomic<int>* const dirs_ahead;

    std::atomic<int> state{kQueued};
    std::atomic<bool> awaited{false};  // the walk waits for it to be read
    // Written by the thread that read the job, before done; then the walk's.
    std::shared_ptr<const Listing> listing;
    std::vector<std::shared_ptr<Job>> children;
    Later later;                                   // subdirectories not made into jobs yet
    SubdirStatus status{kNoStatus, 0, 0, {}, {}};  // its parent's record of it, if any
    const Listing* children_of = nullptr;          // the listing the children come from
    size_t counted = 0;                            // entries counted in entries_ahead
    DirRef dir;  // the directory, open, while its children are to be read; counted in dirs_ahead
    // The walk's alone.
    size_t next_child = 0;
};

struct ReadAhead::Deque {
    std::mutex mutex;                        // guards jobs
    std::vector<std::shared_ptr<Job>> jobs;  // the nearest at the back
    // The size of jobs, set under the mutex, so that a deque with none is
    // passed over without taking its mutex. Set before the wake that tells
    // of new jobs, so that a helper woken by it sees them.
    std::atomic<size_t> count{0};
    size_t kept = 0;  // jobs left after the last look at all of them

    // Lets go of jobs no thread will read (claimed, or dropped), under the
    // mutex: those at the back, where the walk takes its own, and all of
    // them whenever the deque has doubled since they were last looked at,
    // so that jobs pile up neither while the helpers stop at a bound (and
    // look at no deque) nor behind the ones they take.
    void let_go()
    {
        auto stale = [](const std::shared_ptr<Job>& job) {
            return job->state.load(std::memory_order_acquire) != kQueued || job->dropped();
        };
        while (!jobs.empty() && stale(jobs.back())) {
            jobs.pop_back();
        }
        if (jobs.size() > 2 * kept + kChildJobs) {
            jobs.erase(std::remove_if(jobs.begin(), jobs.end(), stale), jobs.end());
            kept = jobs.size();
        }
    }
};

int ReadAhead::helpers_for_cores()
{
    // The cores this process may run on (taskset, cgroups' cpusets), which
    // may be fewer than the machine has.
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = CPU_COUNT(&set);
    }
    return std::clamp(std::min(cores - 1, spare_files() / 4), 0, kMaxHelpers);
}

ReadAhead::ReadAhead(int helpers)
{
    // Helpers allocate from at most kMaxArenas malloc arenas besides the
    // walk's (see Memory in ARCHITECTURE.md's read-ahead).
    if (helpers > kMaxArenas) {
        mallopt(M_ARENA_MAX, 1 + kMaxArenas);
    }
    // Each helper has up to two descriptors open while it reads (the
    // directory, and an entry on a vfat mount); half of what is spare
    // besides those may be held for jobs.
    int spare = spare_files();
    if (spare != INT_MAX) {
        max_dirs_ahead_ = std::clamp(spare / 2 - 2 * helpers, 1, kMaxDirsAhead);
    }
    for (int i = 0; i <= helpers; i++) {
        deques_.push_back(std::make_unique<Deque>());
    }
    max_helpers_ = helpers;
    threads_.reserve(static_cast<size_t>(helpers));
}

// Starts helpers, on the walk's thread, until `wanted` run: a tree shows
// how many it needs as its directories are listed, so that a small one
// pays for none it would not use. Helpers block every signal (a new
// thread inherits the mask), so that the console's handlers (stop,
// continue, fatal signals) always run on the walk's thread, never beside
// it on a helper. A thread the system will not start (a limit on
// processes or on address space) is no failure: the walk goes on with the
// helpers started, or none, and starts no more. The deques of helpers not
// started stay empty.
void ReadAhead::start_helpers(int wanted)
{
    wanted = std::min(wanted, max_helpers_);
    if (static_cast<int>(threads_.size()) >= wanted) {
        return;
    }
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        while (static_cast<int>(threads_.size()) < wanted) {
            int i = static_cast<int>(threads_.size());
            threads_.emplace_back([this, i] { serve(i); });
            started_.store(i + 1, std::memory_order_release);
        }
    } catch (const std::system_error&) {
        max_helpers_ = static_cast<int>(threads_.size());
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// One helper for each of `jobs` subdirectories just queued but the
// nearest, which the walk reads next itself: a chain of directories with
// one subdirectory each starts none.
void ReadAhead::start_helpers_for_jobs(size_t jobs)
{
    if (jobs > 1 && static_cast<int>(threads_.size()) < max_helpers_) {
        start_helpers(static_cast<int>(std::min<size_t>(jobs - 1, kMaxHelpers)));
    }
}

ReadAhead::~ReadAhead()
{
    stop_.store(true);
    wake(threads_.size());
    for (std::thread& t : threads_) {
        t.join();
    }
    while (!trail_.empty()) {
        leave();
    }
    deques_.clear();
}

// The walk leaves the directory on top of the trail for good: what was
// read below it goes, and helpers drop what is queued there.
void ReadAhead::leave()
{
    std::shared_ptr<Job> job = std::move(trail_.back());
    trail_.pop_back();
    job->leave();
    job->children.clear();
    if (!trail_.empty()) {
        for (std::shared_ptr<Job>& sibling : trail_.back()->children) {
            if (sibling == job) {
                sibling.reset();
                break;
            }
        }
    }
    job.reset();
    room_again();
}

// The job of `path` the walk is at, on top of the trail: a child of a
// directory on the trail, or a new one when the walk comes from elsewhere.
void ReadAhead::go_to(const std::string& path)
{
    while (!trail_.empty() && trail_.back()->path != path &&
           !is_parent(trail_.back()->path, path)) {
        leave();
    }
    if (!trail_.empty() && trail_.back()->path == path) {
        return;
    }
    std::shared_ptr<Job> job;
    if (!trail_.empty()) {
        // The walk goes through the children in order: look from the last one on.
        Job& parent = *trail_.back();
        size_t n = parent.children.size();
        for (size_t k = 0; k < n && !job; k++) {
            size_t i = (parent.next_child + k) % n;
            if (parent.children[i] && parent.children[i]->path == path) {
                job = parent.children[i];
                parent.next_child = i + 1;
            }
        }
        if (job) {
            more_children(parent.next_child);
        }
    }
    if (!job) {
        job = std::make_shared<Job>(path, 0, ReadHow{}, trail_.empty() ? nullptr : trail_.back(),
                                    DirRef(), this);
        job->state.store(kWalk, std::memory_order_relaxed);
    }
    trail_.push_back(std::move(job));
}

std::shared_ptr<const Listing> ReadAhead::take(const std::string& path, const DirStamp* stamp,
                                               int64_t window_ms, DirRef* dir)
{
    bool same = !trail_.empty() && trail_.back()->path == path;
    go_to(path);
    if (same) {
        return nullptr;  // the same directory again: its listing was taken already
    }
    Job& job = *trail_.back();
    int state = job.state.load(std::memory_order_acquire);
    if (state == kQueued &&
        job.state.compare_exchange_strong(state, kWalk, std::memory_order_acq_rel)) {
        return nullptr;  // not started: quicker read here than waited for
    }
    while (state == kReading) {
        if (!help_once() && !read_while_waiting()) {
            // Said before the last look, so that the helper, which looks
            // after its last store, wakes the walk only when it may sleep.
            job.awaited.store(true, std::memory_order_seq_cst);
            if (job.state.load(std::memory_order_seq_cst) == kReading) {
                job.state.wait(kReading, std::memory_order_acquire);
            }
        }
        state = job.state.load(std::memory_order_acquire);
    }
    if (state != kDone || !job.listing) {
        return nullptr;
    }
    std::shared_ptr<const Listing> listing = std::move(job.listing);
    DirRef fd = job.release_dir();
    taken(job);
    start_helpers_for_jobs(job.children.size());
    if ((!stamp || listing->stamp == *stamp) && monotonic_ms() - listing->loaded_ms < window_ms) {
        *dir = std::move(fd);
        return listing;
    }
    return nullptr;  // stale: the caller reads it afresh
}

// The walk has what a job held: its entries no longer count ahead.
void ReadAhead::taken(Job& job)
{
    size_t n = job.counted;
    job.counted = 0;
    entries_ahead_.fetch_sub(n, std::memory_order_relaxed);
    room_again();
}

// Wakes helpers that stopped at a bound, once there is room again for
// several jobs: a quarter of each bound, so that they are not woken for
// every directory the walk takes.
void ReadAhead::room_again()
{
    if (stalled_.load(std::memory_order_relaxed) &&
        entries_ahead_.load(std::memory_order_relaxed) < kMaxEntriesAhead - kMaxEntriesAhead / 4 &&
        dirs_ahead_.load(std::memory_order_relaxed) < max_dirs_ahead_ - max_dirs_ahead_ / 4) {
        stalled_.store(false, std::memory_order_relaxed);
        wake(static_cast<size_t>(started_.load(std::memory_order_acquire)));
    }
}

void ReadAhead::listed(const std::string& path, size_t dos_len, const Listing& listing,
                       const ReadHow& how, const DirRef& dir)
{
    if (max_helpers_ == 0 || path.empty() || path[0] != '/') {
        return;
    }
    go_to(path);
    const std::shared_ptr<Job>& top = trail_.back();
    if (top->children_of == &listing) {
        return;  // a helper read it, and queued its subdirectories then
    }
    // Read by the walk: what a helper found there before is dropped.
    for (const std::shared_ptr<Job>& child : top->children) {
        if (child) {
            child->leave();
        }
    }
    top->children.clear();
    top->next_child = 0;
    top->dos_len = dos_len;
    top->how = how;
    add_children(top, listing, dir, *deques_[0]);
    start_helpers_for_jobs(top->children.size());
}

void ReadAhead::add_children(const std::shared_ptr<Job>& job, const Listing& listing,
                             const DirRef& dir, Deque& to)
{
    if (job->path.size() >= kMaxPathAhead) {
        return;  // below, the walk reads alone
    }
    // The subdirectories the walk is expected to enter, as names; the
    // first kChildJobs become jobs now, the rest as the walk nears them.
    Later& later = job->later;
    later.clear();
    later.how = job->how;  // of what lies below it: the parent is this listing's directory
    later.how.parent_known = true;
    later.how.parent_mtime = listing.stamp.mtime.tv_sec;
    later.at = dir;
    // Room for the subdirectories the listing has records of, at once:
    // names of up to 16 bytes and their records.
    later.names.reserve(listing.subdir_count * (16 + sizeof(SubdirStatus)));
    later.lens.reserve(listing.subdir_count);
    size_t len;
    size_t next_sub = 0;  // the subdirectories' status records are in the entries' order
    for (const HostEntry& e : listing.entries) {
        SubdirStatus status{kNoStatus, 0, 0, {}, {}};
        if ((e.attrib & FA_DIREC) && next_sub < listing.subdir_count) {
            SubdirStatus record = listing.subdir_record(next_sub);
            if (record.name_at == e.name_at) {
                status = record;
                next_sub++;
            }
        }
        if (walk_may_enter(e, job->dos_len, &len)) {
            const char* name = listing.host_name(e);
            later.names.append(name, strlen(name) + 1);
            later.names.append(reinterpret_cast<const char*>(&status), sizeof status);
            later.lens.push_back(len);
        }
    }
    std::vector<std::shared_ptr<Job>> children = make_children(job, kChildJobs);
    size_t n = children.size();
    if (n > 0) {
        std::lock_guard<std::mutex> lock(to.mutex);
        to.let_go();
        to.jobs.insert(to.jobs.end(), children.rbegin(), children.rend());
        to.count.store(to.jobs.size(), std::memory_order_release);
    }
    // Other threads reach the children through the deque alone; the job's
    // own list is read only once the job is done, or by the walk for one
    // of its own.
    job->children = std::move(children);
    job->children_of = &listing;
    if (n > 0) {
        // A helper takes the second nearest job, so one helper fewer than
        // the jobs is woken: a directory with one subdirectory, the most
        // common kind in a tree of many small ones, wakes nobody.
        wake(n - 1);
    }
}

// Up to `most` jobs for the next subdirectories of `job` still waiting as
// names, in the order of its listing.
std::vector<std::shared_ptr<ReadAhead::Job>> ReadAhead::make_children(
    const std::shared_ptr<Job>& job, size_t most)
{
    Later& later = job->later;
    const std::string& prefix = job->path;  // and a '/' where it has none at its end
    bool slash = prefix.back() != '/';
    size_t n = std::min(most, later.lens.size() - later.next);
    std::vector<std::shared_ptr<Job>> children;
    children.reserve(n);
    for (size_t k = 0; k < n; k++) {
        const char* name = later.names.c_str() + later.name_at;
        size_t name_len = strlen(name);
        std::string path;
        path.reserve(prefix.size() + 1 + name_len);
        path.append(prefix);
        if (slash) {
            path += '/';
        }
        path.append(name, name_len);
        children.push_back(std::make_shared<Job>(std::move(path), later.lens[later.next], later.how,
                                                 job, later.at, this));
        memcpy(&children.back()->status, name + name_len + 1, sizeof(SubdirStatus));
        later.name_at += name_len + 1 + sizeof(SubdirStatus);
        later.next++;
    }
    if (later.next == later.lens.size()) {
        later.clear();  // every one is a job: the names and their room go
    }
    return children;
}

// The walk is at the child `index` of the job on top of the trail: when
// few of the jobs made for its subdirectories lie ahead, the next ones are
// made and queued in the walk's deque, behind the jobs nearer the walk.
void ReadAhead::more_children(size_t index)
{
    const std::shared_ptr<Job>& parent = trail_.back();
    if (parent->later.lens.empty() || parent->children.size() - index > kChildJobs / 2) {
        return;
    }
    std::vector<std::shared_ptr<Job>> children = make_children(parent, kChildJobs);
    if (children.empty()) {
        return;
    }
    Deque& to = *deques_[0];
    {
        std::lock_guard<std::mutex> lock(to.mutex);
        to.let_go();
        std::vector<std::shared_ptr<Job>>& jobs = to.jobs;
        size_t at = jobs.size();
        while (at > 0 && walk_order_before(jobs[at - 1]->path, children.front()->path)) {
            at--;  // nearer the walk than the new ones: stays nearer the back
        }
        jobs.insert(jobs.begin() + static_cast<ptrdiff_t>(at), children.rbegin(), children.rend());
        to.count.store(jobs.size(), std::memory_order_release);
    }
    parent->children.insert(parent->children.end(), children.begin(), children.end());
    wake(children.size());
    start_helpers_for_jobs(children.size() + 1);
}

void ReadAhead::wake(size_t jobs)
{
    signal_.fetch_add(1);
    int sleeping = sleeping_.load();
    if (sleeping <= 0) {
        return;
    }
    if (jobs >= static_cast<size_t>(sleeping)) {
        signal_.notify_all();
    } else {
        for (size_t i = 0; i < jobs; i++) {
            signal_.notify_one();
        }
    }
}

// The two nearest queued jobs of `deque`, nearest first (either may be
// null). Jobs claimed or dropped leave the deque.
void ReadAhead::nearest_two(Deque& deque, std::shared_ptr<Job> out[2])
{
    if (deque.count.load(std::memory_order_acquire) == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(deque.mutex);
    std::vector<std::shared_ptr<Job>>& jobs = deque.jobs;
    int found = 0;
    for (size_t i = jobs.size(); i-- > 0 && found < 2;) {
        Job& job = *jobs[i];
        if (job.state.load(std::memory_order_acquire) != kQueued || job.dropped()) {
            jobs.erase(jobs.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        out[found++] = jobs[i];
    }
    deque.count.store(jobs.size(), std::memory_order_release);
}

// The job a helper reads next, claimed: the second nearest queued job to
// the walk of all deques (each deque's nearest is at its back). The
// nearest is left to the walk, which comes to it before a helper could be
// done with it; with `nearest`, it is the one claimed. Null when there is
// none, or when listings read ahead hold the bound: the walk reaches
// those next, and frees the room.
std::shared_ptr<ReadAhead::Job> ReadAhead::pick(bool nearest)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        if (entries_ahead_.load(std::memory_order_relaxed) >= kMaxEntriesAhead ||
            dirs_ahead_.load(std::memory_order_relaxed) >= max_dirs_ahead_) {
            stalled_.store(true, std::memory_order_relaxed);
            room_again();  // the walk may have made room meanwhile
            return nullptr;
        }
        std::shared_ptr<Job> first, second;  // nearest, second nearest
        for (const std::unique_ptr<Deque>& deque : deques_) {
            std::shared_ptr<Job> two[2];
            nearest_two(*deque, two);
            for (std::shared_ptr<Job>& job : two) {
                if (!job) {
                    break;
                }
                if (!first || walk_order_before(job->path, first->path)) {
                    second = std::move(first);
                    first = std::move(job);
                } else if (!second || walk_order_before(job->path, second->path)) {
                    second = std::move(job);
                }
            }
        }
        std::shared_ptr<Job>& chosen = nearest ? first : second;
        if (!chosen) {
            return nullptr;
        }
        int state = kQueued;
        if (chosen->state.compare_exchange_strong(state, kReading, std::memory_order_acq_rel)) {
            return chosen;
        }
    }
    return nullptr;
}

// Reads one directory on a helper, opened by its name beneath its
// parent, by the parent's record of its status where there is one (the
// read checks that the directory opened is that one); null for anything
// but a listing (the walk then reads it itself and tells why it could
// not). Its descriptor is left in `*dir`.
static std::shared_ptr<Listing> read_one(const std::weak_ptr<const DirFd>& parent, const char* name,
                                         const std::string& path, const ReadHow& how,
                                         const SubdirStatus& status, WorkSharing* sharing,
                                         DirRef* dir)
{
    DirRef at = parent.lock();
    if (!at) {
        return nullptr;
    }
    int fd = open_dir_beneath(at->fd(), name);
    if (fd < 0) {
        return nullptr;
    }
    auto ref = std::make_shared<const DirFd>(fd);
    std::shared_ptr<Listing> listing;
    struct stat st;
    ReadHow as = how;
    as.status_from_parent = status.name_at != kNoStatus && parent_status_usable();
    if (as.status_from_parent) {
        status_of_subdir(status, how.root_dev, &st);
    }
    if ((as.status_from_parent || fstat(fd, &st) == 0) && st.st_dev == how.root_dev) {
        try {
            listing = read_listing(fd, path, st, as, sharing, ReadAhead::kMaxEntriesAhead);
        } catch (...) {
            listing = nullptr;  // a device error, or no memory: the walk meets it itself
        }
    }
    *dir = std::move(ref);
    return listing;
}

void ReadAhead::read_job(const std::shared_ptr<Job>& job, int self)
{
    std::shared_ptr<Listing> listing;
    DirRef dir;
    if (!job->dropped()) {
        listing = read_one(job->at, job->name(), job->path, job->how, job->status, this, &dir);
    }
    if (listing) {
        listing->read_ahead = true;
        if (!job->dropped()) {
            add_children(job, *listing, dir, *deques_[1 + self]);
        }
        if (!job->children.empty()) {
            job->dir = std::move(dir);
            dirs_ahead_.fetch_add(1, std::memory_order_relaxed);
        }
        job->counted = listing->entries.size();
        entries_ahead_.fetch_add(job->counted, std::memory_order_relaxed);
        job->listing = std::move(listing);
    }
    job->state.store(job->listing ? kDone : kFailed, std::memory_order_seq_cst);
    if (job->awaited.load(std::memory_order_seq_cst)) {
        job->state.notify_all();
    }
}

// While the walk waits for a directory a helper is reading, it reads the
// nearest queued one itself, as a helper would, rather than leave its
// core idle: the walk comes to that one next or soon after.
bool ReadAhead::read_while_waiting()
{
    std::shared_ptr<Job> job = pick(true);
    if (!job) {
        return false;
    }
    read_job(job, -1);
    return true;
}

void ReadAhead::serve(int self)
{
    while (!stop_.load()) {
        uint32_t seen = signal_.load();
        if (help_once()) {
            continue;
        }
        if (std::shared_ptr<Job> job = pick()) {
            read_job(job, self);
            continue;
        }
        sleeping_.fetch_add(1);
        if (!stop_.load() && signal_.load() == seen) {
            signal_.wait(seen);
        }
        sleeping_.fetch_sub(1);
    }
}

void ReadAhead::post(SharedWork& work)
{
    if (std::this_thread::get_id() == walk_thread_) {
        start_helpers(max_helpers_);  // a big directory: work for every helper
    }
    int started = started_.load(std::memory_order_acquire);
    if (started == 0) {
        return;  // the caller runs it all when it finishes it
    }
    {
        std::lock_guard<std::mutex> lock(board_mutex_);
        board_.push_back(&work);
    }
    board_size_.fetch_add(1);
    wake(static_cast<size_t>(started));
}

void ReadAhead::finish(SharedWork& work)
{
    work.run_chunks(true);
    {
        std::unique_lock<std::mutex> lock(board_mutex_);
        auto posted = std::find(board_.begin(), board_.end(), &work);
        if (posted != board_.end()) {
            board_.erase(posted);
            board_size_.fetch_sub(1);
            board_left_.wait(lock, [&] { return work.users == 0; });
        }
    }
    work.wait_finished();
}

// Takes chunks of a posted work, if there is one with chunks left.
bool ReadAhead::help_once()
{
    if (board_size_.load(std::memory_order_relaxed) == 0) {
        return false;
    }
    SharedWork* work = nullptr;
    {
        std::lock_guard<std::mutex> lock(board_mutex_);
        for (SharedWork* posted : board_) {
            if (posted->chunks_left()) {
                work = posted;
                work->users++;
                break;
            }
        }
    }
    if (!work) {
        return false;
    }
    work->run_chunks(false);
    {
        std::lock_guard<std::mutex> lock(board_mutex_);
        work->users--;
    }
    board_left_.notify_all();
    return true;
}

bool ReadAhead::idle() const
{
    if (sleeping_.load() != helpers()) {
        return false;
    }
    int queued = 0;
    for (const auto& deque : deques_) {
        std::lock_guard<std::mutex> lock(deque->mutex);
        for (const std::shared_ptr<Job>& job : deque->jobs) {
            bool open = job->state.load(std::memory_order_acquire) == kQueued && !job->dropped();
            queued += open ? 1 : 0;
        }
    }
    return queued < 2;
}

}  // namespace dos::host
