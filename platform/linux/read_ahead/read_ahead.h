// Reading ahead of a walk: helper threads read the subdirectories that
// the walk goes into next, so that it finds their listings ready. One
// ReadAhead belongs to one drive and owns its helpers, which touch no
// state of the run. Its design (the jobs and their states, the hand-out,
// big directories, the bounds on memory and descriptors, what each mutex
// guards) is in ARCHITECTURE.md, "The read-ahead of the host-directory
// drive".
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/listings/beneath.h"
#include "platform/linux/listings/dir_reader.h"
#include "platform/linux/listings/listing.h"

namespace dos::host {

class ReadAhead : public WorkSharing {
  public:
    // Entries held in listings read ahead and not yet taken, at most.
    static constexpr size_t kMaxEntriesAhead = 2048;
    // Directories held open for jobs read ahead and not yet taken, at most.
    static constexpr int kMaxDirsAhead = 256;
    // The longest host path read ahead: each job keeps its whole path (the
    // key the walk finds it by), so that below this the walk reads alone
    // and what the jobs on its trail hold stays bounded, however deep.
    static constexpr size_t kMaxPathAhead = 4096;

    // Helpers for this process: one fewer than the cores it may run on,
    // and fewer under a small limit on open files.
    static int helpers_for_cores();

    // Up to `helpers` helpers, started on the constructing thread (the
    // walk's) as the jobs they would take come: none before.
    explicit ReadAhead(int helpers);
    ~ReadAhead() override;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The walk comes to `path` for a search that asks for subdirectories:
    // the listing a helper read for it, while still good for the directory
    // with `*stamp` (any, when null) and younger than `window_ms` (waiting
    // for one being read), and in `*dir` the directory's descriptor where
    // the helper kept it; else null and the caller reads the directory
    // itself.
    std::shared_ptr<const Listing> take(const std::string& path, const DirStamp* stamp,
                                        int64_t window_ms, DirRef* dir);
    // The walk has the listing of `path` (whose DOS path is `dos_len`
    // characters long, and which is open as `dir`), however it got it: the
    // subdirectories it goes into next are read ahead, as `how` says.
    void listed(const std::string& path, size_t dos_len, const Listing& listing, const ReadHow& how,
                const DirRef& dir);

    void post(SharedWork& work) override;
    void finish(SharedWork& work) override;
    // Helpers started so far, and the most it may start.
    int helpers() const { return started_.load(std::memory_order_acquire); }
    int max_helpers() const { return max_helpers_; }
    // True when every helper sleeps and no job is left that one may take
    // (all but the one nearest the walk, which is the walk's).
    bool idle() const;

  private:
    struct Mark;
    struct Later;
    struct Job;
    struct Deque;

    void start_helpers(int wanted);
    void start_helpers_for_jobs(size_t jobs);
    void serve(int self);
    std::shared_ptr<Job> pick(bool nearest = false);
    void nearest_two(Deque& deque, std::shared_ptr<Job> out[2]);
    void read_job(const std::shared_ptr<Job>& job, int self);
    void add_children(const std::shared_ptr<Job>& job, const Listing& listing, const DirRef& dir,
                      Deque& to);
    std::vector<std::shared_ptr<Job>> make_children(const std::shared_ptr<Job>& job, size_t most);
    void more_children(size_t index);
    void go_to(const std::string& path);
    void leave();
    void taken(Job& job);
    void room_again();
    bool help_once();
    bool read_while_waiting();
    void wake(size_t jobs);

    std::vector<std::unique_ptr<Deque>> deques_;  // [0] the walk's, [1 + i] helper i's
    std::vector<std::shared_ptr<Job>> trail_;     // from the root to the walk's directory
    std::atomic<size_t> entries_ahead_{0};        // in listings read and not yet taken
    std::atomic<int> dirs_ahead_{0};              // descriptors jobs hold for the walk
    int max_dirs_ahead_ = kMaxDirsAhead;          // the bound on them here
    std::atomic<bool> stalled_{false};            // a helper found a bound reached
    std::atomic<uint32_t> signal_{0};             // moves whenever there may be work
    std::atomic<int> sleeping_{0};
    std::atomic<bool> stop_{false};

    std::mutex board_mutex_;              // guards board_ and every posted work's users
    std::condition_variable board_left_;  // a thread left a posted work
    std::vector<SharedWork*> board_;
    std::atomic<int> board_size_{0};

    std::vector<std::thread> threads_;  // the walk's thread's alone
    std::atomic<int> started_{0};       // their number, for the helpers
    int max_helpers_ = 0;               // started at most: fewer once one was refused
    const std::thread::id walk_thread_ = std::this_thread::get_id();
};

}  // namespace dos::host
