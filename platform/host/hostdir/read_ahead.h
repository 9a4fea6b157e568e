// Reading ahead of a walk. A walk lists a directory, then goes into its
// subdirectories one after the other, in the order of the listing, and
// lists each of them. Helper threads read those directories meanwhile, so
// that the walk finds them ready. One ReadAhead belongs to one drive and
// owns its helpers: it starts them and, when the drive goes, stops and
// joins them.
//
// Jobs. Each directory to read is a job; the jobs form a tree as the
// directories do. A job is in one of these states:
//   queued   in a deque, for a helper or for the walk;
//   reading  a helper is reading it;
//   done     read: its listing and its children (the subdirectories that
//            the walk is expected to enter, walk_guess.h) are set;
//   failed   the helper did not read it (gone, a device error, too big to
//            hold ahead): the walk reads it itself and meets any error;
//   walk     the walk took it while it was queued and reads it itself.
// A job only moves forward (queued -> reading -> done or failed, queued ->
// walk), each step one atomic exchange: a job is read at most once, and
// the walk waits only for a job that a helper is reading. A listing read
// ahead serves only while its directory is unchanged and the listing is
// younger than the pool's reuse window, the rule for any kept listing.
//
// Hand-out, without a lock over all jobs. Each helper has a deque of the
// jobs it found, and the walk has one for the directories it read itself.
// A helper takes the nearest job of the walk's deque (leaving the walk its
// very next one), else the nearest of its own, else another's. A deque's
// mutex guards that deque's vector only, held for a few pointer moves.
// The walk finds a directory's job through the tree, along the trail of
// jobs from the root to where it is, which only the walk thread touches.
// A job's listing and children are written by the one thread that read
// it, before its state becomes done (release), and read only after it
// (acquire).
//
// Big directories. A reader of a directory with many entries posts its
// work on the board (post()); idle helpers, and the walk while it waits
// for a helper, take chunks of it. The board's mutex guards the list of
// posted works and each one's count of the threads inside it.
//
// Memory. Listings read and not yet taken hold at most kMaxEntriesAhead
// entries in all before the helpers stop for the walk to catch up; no
// directory with more entries than that is held ahead (the walk reads it
// itself, sharing its work out). When the walk leaves a directory, the
// jobs below it are dropped. The bound is for all helpers together, and
// helpers beyond the fourth share the malloc arenas of the first four,
// so that the memory of a walk of ordinary directories does not grow with
// the cores past five: an arena of its own for each thread keeps, each,
// the room of the listings that thread read, which the walk frees later
// and out of order (some 100 to 200 KB an arena over 40,000 directories).
//
// Descriptors. A job knows its directory by its whole host path (the key
// the walk finds it by) and opens it only by its name beneath its
// parent's descriptor (beneath.h), which the parent's job, or the walk
// for a directory it read itself, hands to its children: no helper ever
// opens a path, so no rename meanwhile leads one outside the drive. A
// helper keeps the descriptor of a directory it read while its
// subdirectories are to be read, and hands it to the walk with the
// listing. Descriptors kept so are bounded: kMaxDirsAhead, and fewer under
// a small limit on open files, which also bounds the helpers (a quarter of
// the descriptors the walk leaves spare). Jobs are
// made with whole paths only (asserted). Helpers touch no state of the
// run and never run the device-error hook.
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

#include "platform/host/hostdir/beneath.h"
#include "platform/host/hostdir/dir_reader.h"
#include "platform/host/hostdir/listing.h"

namespace dos::host {

class ReadAhead : public WorkSharing {
  public:
    // Entries held in listings read ahead and not yet taken, at most.
    static constexpr size_t kMaxEntriesAhead = 8192;
    // Directories held open for jobs read ahead and not yet taken, at most.
    static constexpr int kMaxDirsAhead = 256;

    // Helpers for this process: one fewer than the cores it may run on,
    // and fewer under a small limit on open files.
    static int helpers_for_cores();

    explicit ReadAhead(int helpers);
    ~ReadAhead() override;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The walk comes to `path` for a search that asks for subdirectories:
    // the listing a helper read for it, while still good for the directory
    // with `stamp` (waiting for one being read), and in `*dir` the
    // directory's descriptor where the helper kept it; else null and the
    // caller reads the directory itself.
    std::shared_ptr<const Listing> take(const std::string& path, const DirStamp& stamp,
                                        int64_t window_ms, DirRef* dir);
    // The walk has the listing of `path` (whose DOS path is `dos_len`
    // characters long, and which is open as `dir`), however it got it: the
    // subdirectories it goes into next are read ahead, as `how` says.
    void listed(const std::string& path, size_t dos_len, const Listing& listing, const ReadHow& how,
                const DirRef& dir);

    void post(SharedWork& work) override;
    void finish(SharedWork& work) override;
    int helpers() const { return static_cast<int>(threads_.size()); }

  private:
    friend struct DriveProbe;  // the tests' view (tests/seams/host_drive_seams.h)
    struct Job;
    struct Deque;

    void serve(int self);
    std::shared_ptr<Job> pick();
    void nearest_two(Deque& deque, std::shared_ptr<Job> out[2]);
    void read_job(const std::shared_ptr<Job>& job, int self);
    void add_children(const std::shared_ptr<Job>& job, const Listing& listing, const DirRef& dir,
                      Deque& to);
    void go_to(const std::string& path);
    void leave();
    void taken(Job& job);
    void room_again();
    bool help_once();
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

    std::vector<std::thread> threads_;
};

}  // namespace dos::host
