// The helper threads that read directories ahead of a walk.

#include "platform/host/hostdir/prefetch.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/host/hostdir/listing_pool.h"

namespace dos::host {

namespace {
constexpr int kMaxHelpers = 3;
constexpr size_t kMaxEntriesAhead = 8192;  // entries in listings read and not yet taken
constexpr size_t kMaxItems = 256;          // directories queued, being read or read
constexpr int kLeftToWalk = 2;             // nearest directories the walk reads itself

int helpers_wanted = -1;  // -1: one fewer than the cores, at most kMaxHelpers

// The order in which a walk from the root lists directories: a directory
// comes before everything below it, and its subdirectories follow one
// another in the order of their host names (the order of a listing). So
// paths compare name by name, as if '/' sorted before every other byte.
struct WalkOrder {
    bool operator()(const std::string& a, const std::string& b) const
    {
        size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; i++) {
            auto x = static_cast<unsigned char>(a[i] == '/' ? '\0' : a[i]);
            auto y = static_cast<unsigned char>(b[i] == '/' ? '\0' : b[i]);
            if (x != y) {
                return x < y;
            }
        }
        return a.size() < b.size();
    }
};

// One directory to read, or read.
struct Item {
    enum State { queued, reading, done, failed } state = queued;
    ReadHow how;
    size_t dos_len = 0;
    int depth = 0;
    std::shared_ptr<const Listing> listing;
};

using Items = std::map<std::string, Item, WalkOrder>;

// Reads one directory on a helper; null for anything but a listing.
std::shared_ptr<const Listing> read_one(const std::string& path, const ReadHow& how)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return nullptr;
    }
    std::shared_ptr<const Listing> listing;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_dev == how.root_dev) {
        try {
            listing = read_entries(fd, path, st, how, true);
        } catch (...) {
            listing = nullptr;  // a device error, or no memory: the walk meets it itself
        }
    }
    close(fd);
    return listing;
}

// The table of directories ahead of the walk, in walk order, holds the
// nearest ones that the walk has not reached yet; the helpers read the
// nearest queued one first.
class Helpers {
  public:
    explicit Helpers(int n)
    {
        for (int i = 0; i < n; i++) {
            threads_.emplace_back([this] { serve(); });
        }
    }
    bool empty() const { return threads_.empty(); }

    void want(std::vector<AheadDir> dirs, const ReadHow& how)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue(std::move(dirs), how);
    }

    std::shared_ptr<const Listing> take(const std::string& path, const DirStamp& stamp,
                                        int64_t window_ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        pass(path);
        for (;;) {
            auto it = items_.find(path);
            if (it == items_.end()) {
                return nullptr;
            }
            if (it->second.state == Item::reading) {
                ready_.wait(lock);
                continue;
            }
            std::shared_ptr<const Listing> listing = it->second.listing;
            forget(it);
            if (listing && listing->stamp == stamp &&
                monotonic_ms() - listing->loaded_ms < window_ms) {
                return listing;
            }
            return nullptr;  // queued still (the caller reads it now), failed, or stale
        }
    }

    void clear()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++epoch_;
        items_.clear();
        entries_ahead_ = 0;
        position_.clear();
        ready_.wait(lock, [this] { return reading_ == 0; });
    }

  private:
    // The walk has come to `path`: what lies before it is of no more use.
    void pass(const std::string& path)
    {
        position_ = path;
        while (!items_.empty() && WalkOrder{}(items_.begin()->first, path)) {
            if (items_.begin()->second.state == Item::reading) {
                break;  // its helper still fills it in; a later pass drops it
            }
            forget(items_.begin());
        }
    }

    Items::iterator forget(Items::iterator it)
    {
        if (it->second.listing) {
            entries_ahead_ -= it->second.listing->entries.size();
        }
        work_.notify_all();  // room for more ahead
        return items_.erase(it);
    }

    // With the lock held. A full table gives up its farthest directory
    // for a nearer one.
    void queue(std::vector<AheadDir> dirs, const ReadHow& how)
    {
        bool queued = false;
        for (AheadDir& d : dirs) {
            if (!position_.empty() && !WalkOrder{}(position_, d.path)) {
                continue;  // the walk is past it
            }
            if (items_.size() >= kMaxItems) {
                auto last = std::prev(items_.end());
                if (!WalkOrder{}(d.path, last->first) || last->second.state == Item::reading) {
                    continue;
                }
                forget(last);
            }
            auto [it, fresh] = items_.try_emplace(std::move(d.path));
            if (fresh) {
                it->second.how = how;
                it->second.dos_len = d.dos_len;
                it->second.depth = d.depth;
                queued = true;
            }
        }
        if (queued && sleeping_ > 0) {
            work_.notify_all();
        }
    }

    // The nearest queued directory ahead of the walk, but the one the walk
    // comes to next: the walk reads that one itself rather than wait.
    Items::iterator next_job()
    {
        if (entries_ahead_ >= kMaxEntriesAhead || items_.empty()) {
            return items_.end();
        }
        auto it = items_.begin();
        for (int i = 0; i < kLeftToWalk && it != items_.end(); i++) {
            ++it;
        }
        for (; it != items_.end(); ++it) {
            if (it->second.state == Item::queued) {
                return it;
            }
        }
        return items_.end();
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            Items::iterator it;
            while ((it = next_job()) == items_.end()) {
                ++sleeping_;
                work_.wait(lock);
                --sleeping_;
            }
            it->second.state = Item::reading;
            std::string path = it->first;
            ReadHow how = it->second.how;
            AheadDir here{path, it->second.dos_len, it->second.depth};
            uint64_t epoch = epoch_;
            ++reading_;
            lock.unlock();
            std::shared_ptr<const Listing> listing = read_one(path, how);
            std::vector<AheadDir> below;
            if (listing) {
                below = subdirs_ahead(here, *listing);
            }
            lock.lock();
            --reading_;
            it = items_.find(path);
            if (epoch == epoch_ && it != items_.end() && it->second.state == Item::reading) {
                it->second.state = listing ? Item::done : Item::failed;
                if (listing) {
                    entries_ahead_ += listing->entries.size();
                }
                it->second.listing = std::move(listing);
                queue(std::move(below), how);
            }
            ready_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;   // helpers wait here for directories
    std::condition_variable ready_;  // takers and clear wait here for reads
    Items items_;
    std::string position_;  // the directory the walk came to last
    size_t entries_ahead_ = 0;
    uint64_t epoch_ = 0;  // a clear makes the reads under way worthless
    int reading_ = 0;
    int sleeping_ = 0;
    std::vector<std::thread> threads_;
};

Helpers* started = nullptr;

// The cores this process may run on (taskset, cgroups' cpusets), which
// may be fewer than the machine has.
int usable_cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Started on first use and never stopped: the threads sleep while there
// is nothing to read and end with the process (the object is never
// destroyed, so no thread is joined or terminated at exit).
Helpers& helpers()
{
    if (!started) {
        int n = helpers_wanted;
        if (n < 0) {
            n = std::min(kMaxHelpers, usable_cores() - 1);
        }
        started = new Helpers(n);
    }
    return *started;
}

}  // namespace

bool Prefetcher::running()
{
    return !helpers().empty();
}

void Prefetcher::want(std::vector<AheadDir> dirs, const ReadHow& how)
{
    if (!dirs.empty() && running()) {
        helpers().want(std::move(dirs), how);
    }
}

std::shared_ptr<const Listing> Prefetcher::take(const std::string& path, const DirStamp& stamp,
                                                int64_t window_ms)
{
    return started ? started->take(path, stamp, window_ms) : nullptr;
}

void Prefetcher::clear()
{
    if (started) {
        started->clear();
    }
}

void Prefetcher::set_helpers(int n)
{
    helpers_wanted = n;
}

Prefetcher& prefetcher()
{
    static Prefetcher p;
    return p;
}

}  // namespace dos::host
